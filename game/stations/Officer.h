#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class Animator;
class ParticleEmitter;
class SceneObject;
}  // namespace engine

namespace game {

class Block;
class Customer;

/// A ticket-counter desk. It checks the visitor reserved for it, then holds the
/// visitor with a passport issue until the player or a passport runner brings a
/// passport into "OfficerTrigger"; that delivery pays and frees the desk.
class Officer final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Officer";
    /// Scene fields: anim, typingFx, psMoney.
    static void RegisterFields(engine::Fields<Officer>& f);

    /// Processing time at a "WorkingSpeed" value of 1, game seconds.
    static constexpr double kBaseWorkSeconds = 1.0;

    std::string dataKey;                          ///< "<area> <own name>", built on creation
    engine::Ref<engine::Animator> anim;           ///< the clerk; bool "Work"
    engine::Ref<engine::ParticleEmitter> typingFx;///< plays while the clerk works
    engine::Ref<engine::ParticleEmitter> psMoney; ///< plays when a passport is delivered
    bool isMissingPartport = false;               ///< the desk's visitor waits for a passport
    engine::Ref<Block> block;                     ///< the nearest area above

    /// The child "AI target", where visitors stand; null when missing.
    engine::SceneObject* GetAITarget() const;
    /// Starts processing `customer`.
    void Work(Customer* customer);
    /// The passport arrived: frees the desk, sends the visitor on and pays 5 to 9.
    /// `carrier` is who brought it (the player or a passport runner); it gives up its passport.
    void ResolveIssue(engine::SceneObject* carrier);
    /// The visitor processed or waiting at the desk; null when none.
    Customer* CurrentCustomer() const;

    /// Finds the area and builds the key.
    void OnCreate() override;
    /// Joins the area's free officers.
    void OnStart() override;

private:
    engine::Routine OfficerWorking(engine::Ref<Customer> customer);

    engine::Ref<Customer> currCustomer;
};

}  // namespace game
