#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace game {

class PlayerController;

namespace autopilot {
struct Catalog;
}

/// Shows a new player where to walk in to serve: a ring on the floor at every
/// station volume the player enters to do something (desks, supply stands,
/// tables and beds, seats, rooms to clean, bins, hire pads, the server room),
/// in one colour per kind of station. A ring pulses while its station waits
/// for the player, shows faint and steady otherwise, and hides while the
/// volume is inactive or the station locked. Built once at scene start from
/// the autopilot's catalogue of the scene; every ring is the one shared ring
/// mesh, drawn see-through on the floor under the characters.
class FloorRings final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "FloorRings";

    /// The kinds of station, each with its own colour.
    enum class Kind { Desk, Supply, Table, FirstAid, FastFood, Security, Clean, Bin, Hire, Server, Coins };
    /// What a ring shows this frame.
    enum class State { Hidden, Steady, Pulsing };

    /// Game seconds of one pulse.
    static constexpr double kPulseSeconds = 1.1;
    /// Opacity of a steady ring, and the range a pulsing one swings through. [Limit: 0 .. 1]
    static constexpr float kSteadyAlpha = 0.3f;
    static constexpr float kPulseLowAlpha = 0.55f;
    static constexpr float kPulseHighAlpha = 0.95f;
    /// How much wider a pulsing ring grows at the top of its pulse (share of its width).
    static constexpr float kPulseGrowth = 0.14f;
    /// Height above the volume's floor: over the stations' own flat pads, under the characters' knees. [m]
    static constexpr float kFloorLift = 0.075f;
    /// A desk's ring keeps this far from the spot where its visitor stands, on the player's side. [m]
    static constexpr float kClearOfVisitor = 1.0f;
    /// Ring widths are the volume's narrower side plus a margin, within these bounds. [m]
    static constexpr float kMinDiameter = 1.0f;
    static constexpr float kMaxDiameter = 1.7f;

    /// The colour of a kind of station.
    static engine::Color ColorOf(Kind kind);

    /// One ring: the station it marks, where, and what it shows.
    struct Ring {
        Kind kind = Kind::Desk;
        std::function<engine::SceneObject*()> volume;  ///< the volume to mark now; null hides the ring
        std::function<bool()> waiting;                 ///< true while the station waits for the player
        engine::Ref<engine::SceneObject> drawn;        ///< the ring object
        State state = State::Hidden;                   ///< as of the last frame
        const engine::SceneObject* marked = nullptr;   ///< the volume marked in the last frame
        engine::Ref<engine::SceneObject> visitorSpot;  ///< a visitor's volume the ring keeps clear of; may be unset
    };

    FloorRings();
    ~FloorRings() override;

    void OnStart() override;
    void OnFrame() override;

    /// The rings built, one per station volume.
    const std::vector<Ring>& Rings() const { return rings_; }
    /// The ring marking the volume `volume` in the last frame; null when none does.
    const Ring* RingAt(const engine::SceneObject& volume) const;

private:
    struct Spot {
        engine::Ref<engine::SceneObject> volume;
        glm::vec3 local{0.0f};  // the ring's centre in the volume's space, on its floor
        float diameter = 1.0f;  // [m]
    };

    void Build();
    void AddDesks();
    void AddStands();
    void AddBeds();
    void AddSeats();
    void AddRoomsBinsAndHirePads();
    void AddServerRoom();
    PlayerController* Player() const;
    Ring& Add(Kind kind, std::function<engine::SceneObject*()> volume, std::function<bool()> waiting);
    void Show(Ring& ring, double now);
    const Spot& SpotOf(engine::SceneObject& volume, const engine::SceneObject* visitorSpot);

    std::unique_ptr<autopilot::Catalog> catalog_;
    std::vector<std::string> wanted_;  // kinds that open requests ask for, this frame
    std::vector<Ring> rings_;
    std::vector<Spot> spots_;
};

}  // namespace game
