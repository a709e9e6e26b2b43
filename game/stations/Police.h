#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class ParticleEmitter;
class SceneObject;
}  // namespace engine

namespace game {

class Block;
class Customer;

/// A police desk at immigration. It checks the visitor that reserved it and holds
/// 20 in 100 for security (the player then escorts them to a security seat); the
/// others go on to the services and the desk is free again.
class Police final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Police";
    /// Scene fields: typingFx.
    static void RegisterFields(engine::Fields<Police>& f);

    /// Processing time at a "WorkingSpeed" value of 1, game seconds.
    static constexpr double kBaseWorkSeconds = 2.0;
    /// Draws in [1, 101) at or below this hold the visitor for security.
    static constexpr int32_t kSecurityDrawLimit = 20;

    std::string dataKey;                           ///< "<area> <own name>", built on creation
    engine::Ref<engine::ParticleEmitter> typingFx; ///< plays while the clerk works
    engine::Ref<Block> block;                      ///< the nearest area above

    /// The child "AI target", where visitors stand; null when missing.
    engine::SceneObject* GetAITarget() const;
    /// Starts processing `customer`.
    void Work(Customer* customer);
    /// Whether a draw in [1, 101) holds the visitor.
    static bool HoldsForSecurity(int32_t draw) { return draw <= kSecurityDrawLimit; }

    /// Finds the area and builds the key.
    void OnCreate() override;
    /// Joins the area's free desks.
    void OnStart() override;

private:
    engine::Routine Working(engine::Ref<Customer> customer);
};

}  // namespace game
