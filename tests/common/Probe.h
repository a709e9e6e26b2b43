/*
 * A test component that turns lifecycle calls into journal lines, so a test can compare their
 * order, and that offers fields of several kinds for the loader to fill. The hooks and Ping go
 * through Note, which writes to whichever journals are set.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace testing_support {

/// Records every lifecycle hook as "<label>.<Hook>" into a shared journal.
class Probe : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Probe";
    static void RegisterFields(engine::Fields<Probe>& f) {
        f.Add("label", &Probe::label);
        f.Add("target", &Probe::target);
        f.Add("peer", &Probe::peer);
        f.Add("count", &Probe::count);
        f.Add("speed", &Probe::speed);
        f.Method("Ping", &Probe::Ping);
    }

    std::string label;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> peer;
    int32_t count = 0;
    float speed = 0.0f;
    int pings = 0;
    // Not owned; the vector must outlive the probe, since OnDestroy still writes to it.
    std::vector<std::string>* journal = nullptr;

    void Ping() { ++pings; Note("Ping"); }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    // Counted instead of noted, so stepping many frames does not flood the journal.
    void OnFrame() override { ++frames; }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
    int frames = 0;

private:
    void Note(const char* hook) {
        // An empty label falls back to the object's name: an unlabelled probe on "Door" writes
        // "Door.Start".
        if (journal) journal->push_back((label.empty() ? Object().Name() : label) + "." + hook);
        if (sharedJournal) sharedJournal->push_back((label.empty() ? Object().Name() : label) + "." + hook);
    }

public:
    /// Journal used by probes made by the loader, which cannot be handed one.
    static inline std::vector<std::string>* sharedJournal = nullptr;
};

}  // namespace testing_support
