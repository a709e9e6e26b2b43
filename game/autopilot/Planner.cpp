/*
 * Turns the present state of a scene into one Goal for the player. Next runs a round: it refreshes
 * the catalog, lists the waiting tasks, then goes through a fixed chain of steps, where the first
 * one to return a goal wins. The steps dereference catalog_ without a check, so CatalogFor has to
 * run before them. Waiting times persist between rounds in firstSeen_, and goals given up on stay
 * in avoided_ and avoidedTargets_ with their expiry times. A goal carries lambdas that hold Refs,
 * not plain pointers, and treat an emptied Ref as finished, so it can be polled after the round
 * that made it.
 */
#include "game/autopilot/Planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/autopilot/Catalog.h"
#include "game/autopilot/Survey.h"
#include "game/core/Kinds.h"
#include "game/core/Names.h"
#include "game/core/SaveKeys.h"
#include "game/mining/Manufacture.h"
#include "game/mining/ServerRack.h"
#include "game/player/PlayerController.h"
#include "game/screens/OfflineEarnings.h"
#include "game/screens/RateUsDialog.h"
#include "game/screens/TokenAmounts.h"
#include "game/screens/UiTokenPanels.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiUpgrade.h"
#include "game/screens/UiWorker.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"

namespace game::autopilot {

namespace {

// Seconds of waiting the area named by the urgency indicator is given ahead of the others.
constexpr double kIndicatorHeadStart = 15.0;
// A coin stack is worth the walk once it holds this many coins.
constexpr size_t kCoinsWorthAWalk = 20;
// Tokens are sold for cash once they are worth this much. [cash]
constexpr double kTokensWorthSelling = 150.0;
// Cash kept back when buying a server, so that the services' pads still get paid.
constexpr int32_t kServerReserve = 20;
// An upgrade is bought ahead of a lock when it costs at most this share of the cheapest lock.
constexpr double kUpgradeShareOfLock = 0.6;
// An area is behind once one of its visitors has waited this long for the player. [s]
constexpr double kBehindSeconds = 30.0;

using ObjectRef = engine::Ref<engine::SceneObject>;

// Null counts as hidden, so the result of a failed lookup can be passed straight in.
bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

// This text form is what Holds, Task::needs and the keys of the catalog's stands are compared in.
// Literals such as "Passport" must therefore match the text of the carry type exactly.
std::string Kind(PlayerCarryObjType type) { return std::string(TextOf(type)); }

// The list is tested first because carryType says nothing about whether the hands hold anything.
bool Holds(const PlayerController& player, const std::string& kind) {
    return !player.listCarry.empty() && Kind(player.carryType) == kind;
}

// Measures straight-line distance, not the length of a walk. Hidden objects are skipped, a tie
// keeps the earlier entry, and the result is null when nothing in the list is shown.
engine::SceneObject* Nearest(const std::vector<ObjectRef>& objects, glm::vec3 from) {
    engine::SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const ObjectRef& o : objects) {
        if (!Shown(o.Get())) continue;
        const float d = glm::distance(o->Position(), from);
        if (d < bestDistance) bestDistance = d, best = o.Get();
    }
    return best;
}

// The volume may be null at this point. Callers that get it from FindBelow leave it to a Shown
// test on the target, in the same method or in Prepare, to drop such a goal.
Goal EnterGoal(std::string what, engine::SceneObject* volume, std::function<bool()> done) {
    Goal goal;
    goal.kind = GoalKind::Enter;
    goal.what = std::move(what);
    goal.target = volume;
    goal.done = std::move(done);
    return goal;
}

// The goal is done once the button is no longer shown, so a tap that leaves its panel open does
// not finish it. The button must not be null, as it is dereferenced at once.
Goal TapGoal(std::string what, engine::Button* button) {
    Goal goal;
    goal.kind = GoalKind::Tap;
    goal.what = std::move(what);
    goal.buttons.emplace_back(&button->Object());
    const ObjectRef shown = &button->Object();
    goal.done = [shown] { return !Shown(shown.Get()); };
    return goal;
}

// The holder carries the pad a locked bed is paid at. UnlockOffers requires it to be shown and
// this requires it to be hidden, so a bed is never both for sale and in use.
bool BedOpen(const Bed& bed) { return !Shown(bed.holder.Get()) && Shown(bed.bed.Get()); }

}  // namespace

// A pad must be shown and have a price above 0 to be listed. The ascending order is a promise to
// the callers: PayCheapestUnlock stops at the first price it can't cover, and Hire and Shop read
// the front entry as the cheapest. Equal prices keep catalog order, with locks before beds.
std::vector<UnlockOffer> UnlockOffers(const Catalog& catalog) {
    std::vector<UnlockOffer> offers;
    const auto add = [&](engine::SceneObject* pad, int32_t price, const std::string& name) {
        if (Shown(pad) && price > 0) offers.push_back({pad, price, name});
    };
    for (const auto& lock : catalog.locks)
        if (lock && !lock->IsUnlock()) add(Survey::FindBelow(&lock->Object(), volumes::kObjectTrigger), lock->unlockPrice, lock->dataKey);
    for (const auto& bed : catalog.beds)
        if (bed && Shown(bed->holder.Get()))
            add(Survey::FindBelow(bed->holder.Get(), volumes::kBedHolderTrigger), bed->unlockPrice, bed->dataKey);
    std::stable_sort(offers.begin(), offers.end(), [](const UnlockOffer& a, const UnlockOffer& b) { return a.price < b.price; });
    return offers;
}

// The order of the steps is the order of priority. Each step runs only while the goal is still of
// kind None, so moving one changes what the player does whenever two of them have something to
// offer.
Goal Planner::Next(engine::Scene& scene, double now) {
    PlayerController* player = PlayerController::In(scene);
    if (!player) return {};
    CatalogFor(scene);
    // Built before any step is asked, even if a prompt wins the round, so that a new need gets its
    // first-seen time now and not when the planner next has time for it. ServeRestaurant and Hire
    // also need the list.
    std::vector<Task> tasks = WaitingTasks(scene, now);
    Goal goal = TapPrompts(scene);
    if (goal.kind == GoalKind::None) goal = DeliverVisitor(scene, *player);
    if (goal.kind == GoalKind::None && LobbyFull(scene)) goal = ServeRestaurant(scene, *player, now, tasks);
    if (goal.kind == GoalKind::None) goal = Hire(scene, *player, now, tasks);
    if (goal.kind == GoalKind::None) goal = PayCheapestUnlock(scene, *player, now);
    if (goal.kind == GoalKind::None) goal = Shop(scene, *player, now);
    if (goal.kind == GoalKind::None) goal = Mine(scene, *player, now);
    if (goal.kind == GoalKind::None) {
        // Longest wait first. The sort is done this late because the steps above take the list in
        // any order.
        std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.waited > b.waited; });
        for (Task& task : tasks) {
            if (Avoided(task.goal.what, now)) continue;
            goal = Prepare(scene, std::move(task), *player);
            // Tested a second time because Prepare may have swapped the task for a trip to a stand
            // or a bin, which has its own text and target and may itself be avoided. The next task
            // is then tried.
            if (goal.kind != GoalKind::None && !Avoided(goal, now)) break;
            goal = {};
        }
    }
    // Nothing is waiting, so free hands are stocked in advance. With something already carried the
    // round ends without a goal.
    if (goal.kind == GoalKind::None && player->listCarry.empty()) goal = Fetch(scene, "Passport", "the next passenger", *player);
    // Some steps check only the goal's text, and some check nothing, so this last test also covers
    // the target. A goal dropped here is not replaced by one from a later step in the same round.
    if (Avoided(goal, now)) goal = {};
    Explain(scene, goal);
    return goal;
}

// The cache is rebuilt when the catalog reports itself no longer alive or when another scene is
// passed in. The reference returned lasts until the next rebuild, so it should not be kept between
// rounds.
const Catalog& Planner::CatalogFor(const engine::Scene& scene) const {
    if (!catalog_ || !catalog_->Alive() || catalogScene_ != &scene) {
        catalog_ = std::make_unique<Catalog>(scene);
        catalogScene_ = &scene;
    }
    return *catalog_;
}

// Records the goal by its text and, if a target is given, by place as well. Given up at second
// 100, both are blocked until 130 and free again at exactly 130, since Avoided asks for an expiry
// later than now.
void Planner::Avoid(const std::string& what, double now, engine::SceneObject* target) {
    avoided_[what] = now + kAvoidSeconds;
    // Drops places that no longer exist, those whose time is up and any older entry for this same
    // target, so a place has at most one entry and the list stays short.
    std::erase_if(avoidedTargets_, [&](const auto& a) { return !a.first || a.second <= now || a.first.Get() == target; });
    // A place that cannot be reached or does nothing is no better for another errand.
    if (target) avoidedTargets_.emplace_back(target, now + kAvoidSeconds);
}

// Either match is enough: the same text, or a different errand to the same place. A goal without a
// target can't match by place, because emptied Refs are skipped before the comparison.
bool Planner::Avoided(const Goal& goal, double now) const {
    if (Avoided(goal.what, now)) return true;
    return std::any_of(avoidedTargets_.begin(), avoidedTargets_.end(),
                       [&](const auto& a) { return a.first && a.first.Get() == goal.target.Get() && a.second > now; });
}

bool Planner::Avoided(const std::string& what, double now) const {
    auto found = avoided_.find(what);
    return found != avoided_.end() && found->second > now;
}

// try_emplace leaves an existing time untouched, so a need first seen at second 100 has waited 12
// at second 112, and a new one returns 0. The key is also put in seenNow_, without which
// WaitingTasks would erase its time at the end of the same round.
double Planner::WaitedSince(const std::string& key, double now) {
    auto [at, added] = firstSeen_.try_emplace(key, now);
    seenNow_.push_back(key);
    return now - at->second;
}

// Panels that cover the game are dealt with one per round, in this order. The upgrade panel is
// tested before the hire panel, so when both are shown the upgrade panel is closed first.
Goal Planner::TapPrompts(engine::Scene& scene) const {
    UiManager* ui = UiManager::In(scene);
    if (!ui) return {};
    if (const OfflineEarnings* away = OfflineEarnings::In(scene); away && Shown(away->panel.Get()))
        return TapGoal("collect pay for time away", away->collectButton.Get());
    if (!ui->tapToStart && Shown(ui->startPanel.Get()))
        if (auto* tap = ui->startPanel->GetComponentInChildren<engine::Button>()) return TapGoal("tap to start", tap);
    for (const auto& dialog : Survey::All<RateUsDialog>(scene))
        if (Shown(dialog->panel.Get()) && dialog->laterButton) return TapGoal("rating prompt: later", dialog->laterButton.Get());
    for (UiTokenPanels* panels : Survey::All<UiTokenPanels>(scene))
        if (Shown(panels->root.Get()) && panels->closeButton) return TapGoal("close the token panels", panels->closeButton.Get());
    UiWorker* hire = ui->uiHireManager.Get();
    if (!hire) return {};
    if (Shown(hire->upgradePanel.Get()) && hire->upgradeCloseButton)
        return TapGoal("close the upgrade panel", hire->upgradeCloseButton.Get());
    if (Shown(&hire->Object()) && hire->closeButton) return TapGoal("close the hire panel", hire->closeButton.Get());
    return {};
}

// Looks for a free place for the person carried. Open beds that fit are tried first and seats only
// for a security visitor, and the first place whose trigger volume is found is taken.
Goal Planner::DeliverVisitor(engine::Scene& scene, PlayerController& player) const {
    if (player.listCarry.empty() || !player.IsCarryingPerson()) return {};
    engine::SceneObject* target = nullptr;
    std::string where;
    for (const auto& bed : catalog_->beds)
        if (!target && bed && BedOpen(*bed) && !bed->isFull && player.IsCorrectBed(bed->bedType)) {
            target = Survey::FindBelow(&bed->Object(), volumes::kPut2BedTrigger);
            where = bed->dataKey;
        }
    if (player.carryType == PlayerCarryObjType::Person_Security)
        for (const auto& seat : catalog_->seats)
            if (!target && seat && Shown(&seat->Object()) && !seat->isActive && seat->customerType == CustomerType::Security) {
                target = Survey::FindBelow(&seat->Object(), volumes::kSitTrigger);
                where = seat->dataKey;
            }
    const size_t carried = player.listCarry.size();
    const engine::Ref<PlayerController> me = &player;
    // With no place to go, the goal becomes a trip to the nearest passport stand, and to none if
    // no stand is shown.
    if (!Shown(target)) return Fetch(scene, "Passport", "set the visitor down", player);
    // Counts as delivered once fewer are carried than at the start, so with two in the hands,
    // setting down one ends the goal and the next round picks a place for the other.
    Goal goal = EnterGoal("visitor to " + where, target,
                          [me, carried] { return !me || me->listCarry.size() < carried || !me->IsCarryingPerson(); });
    goal.keepKind = Kind(player.carryType);
    return goal;
}

// Picks the cheapest pad that is affordable and not avoided. With 50 in cash and pads at 30, 45
// and 80, where the one at 30 is avoided, the one at 45 is chosen. The default empty inArea is a
// prefix of every name and so filters nothing.
Goal Planner::PayCheapestUnlock(engine::Scene&, PlayerController& player, double now, std::string_view inArea) const {
    for (const UnlockOffer& offer : UnlockOffers(*catalog_)) {
        if (!offer.name.starts_with(inArea)) continue;
        // Prices ascend, so once one is too high the rest are too.
        if (offer.price > player.cashAmount) return {};
        const std::string what = "pay in " + offer.name;
        if (Avoided(what, now)) continue;
        const ObjectRef pad = offer.pad;
        const engine::Ref<PlayerController> me = &player;
        // An empty wallet ends the goal only when neither unlock flag is set, so that a payment
        // still under way is not cut off when the cash reaches 0.
        Goal goal = EnterGoal(what, offer.pad, [pad, me] {
            return !Shown(pad.Get()) || !me || (me->cashAmount <= 0 && !me->isUnlockObj && !me->isUnlockBed);
        });
        goal.keepKind = player.listCarry.empty() ? "" : Kind(player.carryType);
        goal.progress = [me] { return me ? int64_t{me->cashAmount} : 0; };
        goal.standLimit = 30.0;
        return goal;
    }
    return {};
}

// An empty waitingChairs list is what counts as full. Without a spawner or a lobby block the
// answer is false, which leaves the normal order of steps in place.
bool Planner::LobbyFull(const engine::Scene& scene) {
    const SpawnManager* spawner = SpawnManager::In(scene);
    const Block* lobby = spawner ? spawner->checkinLobbyBlock.Get() : nullptr;
    return lobby && lobby->waitingChairs.empty();
}

// Takes the tasks by value because it erases, sorts and moves from them, while Hire and the final
// loop in Next still need the whole list.
Goal Planner::ServeRestaurant(engine::Scene& scene, PlayerController& player, double now, std::vector<Task> tasks) const {
    // No one new arrives while every lobby seat is taken, and the lobby empties
    // only as tables free up: its tables' dishes first, then a new table.
    const SpawnManager* spawner = SpawnManager::In(scene);
    const Block* restaurant = spawner ? spawner->restaurantBlock.Get() : nullptr;
    if (!restaurant) return {};
    std::erase_if(tasks, [&](const Task& task) { return task.area != restaurant->dataKey; });
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.waited > b.waited; });
    for (Task& task : tasks) {
        if (Avoided(task.goal.what, now)) continue;
        Goal goal = Prepare(scene, std::move(task), player);
        if (goal.kind != GoalKind::None && !Avoided(goal, now)) return goal;
    }
    // The added space ends the area's key within the save key, so an area whose key merely begins
    // with the same letters is not matched.
    return PayCheapestUnlock(scene, player, now, restaurant->dataKey + " ");
}

// Among the areas where a hire would help, picks the one with the longest wait; a tie keeps the
// earlier pad. Say a hire costs 50 and the next pad 80. With 60 in cash and a wait of 40 s it is
// taken, as 50 is below 80. With a wait of 10 s it needs 130 in cash, enough for both.
Goal Planner::Hire(engine::Scene& scene, PlayerController& player, double now, const std::vector<Task>& tasks) const {
    UiManager* ui = UiManager::In(scene);
    UiWorker* panel = ui ? ui->uiHireManager.Get() : nullptr;
    if (!panel || !panel->hireButton) return {};
    const std::vector<UnlockOffer> offers = UnlockOffers(*catalog_);
    // With no pads left this is 0, so an affordable hire then counts as spare.
    const int64_t nextPad = offers.empty() ? 0 : offers.front().price;
    Goal best;
    // Starts below 0 so that an area where nobody waits can still be chosen when the cash is
    // there.
    double bestWaited = -1.0;
    for (const ObjectRef& pad : catalog_->hirePads) {
        Block* area = pad ? pad->GetComponentInParent<Block>() : nullptr;
        if (!Shown(pad.Get()) || !area || !HireSwitchesStaffOn(*area)) continue;
        const int32_t price = panel->PriceIn(*area);
        const std::string what = "hire staff in " + area->dataKey;
        if (price > player.cashAmount || Avoided(what, now)) continue;
        double waited = 0.0;
        for (const Task& task : tasks)
            if (task.area == area->dataKey) waited = std::max(waited, task.waited);
        // Help where the player is not keeping up, unless the next pad costs less;
        // or anywhere once the wallet holds the hire beyond the next pad's price.
        const bool behind = waited >= kBehindSeconds && (offers.empty() || price <= nextPad);
        const bool spare = int64_t{player.cashAmount} - nextPad >= price;
        if ((!behind && !spare) || waited <= bestWaited) continue;
        best = {};
        best.kind = GoalKind::Shop;
        best.what = what;
        best.target = pad.Get();
        best.buttons = {&panel->hireButton->Object(), panel->closeButton ? ObjectRef(&panel->closeButton->Object()) : ObjectRef()};
        const engine::Ref<Block> shopIn = area;
        const int32_t before = area->GetOfficeWorkerNum();
        // Compares with the head count taken now, so the goal ends when the hire has gone through,
        // not when the button is tapped.
        best.done = [shopIn, before] { return !shopIn || shopIn->GetOfficeWorkerNum() > before; };
        bestWaited = waited;
    }
    return best;
}

// The number already hired doubles as the index of the next worker: with 2 hired, entry 2 is the
// one to come, which is why it must be below the list size as well as below maxWorkers. That
// worker's parent has to be active, and a worker without a parent passes.
bool Planner::HireSwitchesStaffOn(const Block& area) {
    // An area without staff of its own (the police gates), or whose staff work
    // in a part not yet open, gets nothing from a hire for now.
    const int32_t hired = area.GetOfficeWorkerNum();
    if (hired < 0 || hired >= area.maxWorkers || static_cast<size_t>(hired) >= area.officeWorkers.size()) return false;
    const engine::SceneObject* next = area.officeWorkers[static_cast<size_t>(hired)].Get();
    return next && (!next->Parent() || next->Parent()->ActiveInHierarchy());
}

// Buys the cheapest upgrade within a budget. If the cheapest lock costs 100, the budget is 60, or
// the cash itself if that is less; with no locks left it is all the cash. Only the player's
// capacity is considered in general, and working speed just at the ticket counter.
Goal Planner::Shop(engine::Scene& scene, PlayerController& player, double now) const {
    UiManager* ui = UiManager::In(scene);
    UiWorker* hire = ui ? ui->uiHireManager.Get() : nullptr;
    if (!hire) return {};
    const std::vector<UnlockOffer> offers = UnlockOffers(*catalog_);
    const double budget = offers.empty() ? player.cashAmount
                                         : std::min<double>(player.cashAmount, offers.front().price * kUpgradeShareOfLock);
    std::vector<engine::Ref<UiUpgrade>> rows;
    // A row may be gathered both here and from the upgrade panel below. That does no harm, since
    // its second turn finds a price equal to the best and is skipped.
    for (UiUpgrade* row : Survey::All<UiUpgrade>(scene)) rows.emplace_back(row);
    for (UiUpgrade* row : hire->upgradePanel ? hire->upgradePanel->GetComponentsInChildren<UiUpgrade>(true) : std::vector<UiUpgrade*>{})
        rows.emplace_back(row);
    Goal best;
    int32_t bestPrice = std::numeric_limits<int32_t>::max();
    for (const engine::Ref<engine::SceneObject>& pad : catalog_->hirePads) {
        Block* area = pad ? pad->GetComponentInParent<Block>() : nullptr;
        if (!Shown(pad.Get()) || !area || area->dataKey == "Immigration") continue;
        for (const engine::Ref<UiUpgrade>& row : rows) {
            if (!row || (row->Key() != save::kPlayerCapacity && !(row->Key() == save::kWorkingSpeed && area->dataKey == "TicketCounter")))
                continue;
            const int32_t level = area->GetUpgradeLevel(row->Key());
            const int32_t price = UiUpgrade::PriceAt(level);
            const std::string what = "upgrade " + area->dataKey + " " + row->Key();
            if (level >= UiUpgrade::kTopLevel || price > budget || price >= bestPrice || Avoided(what, now)) continue;
            best = {};
            best.kind = GoalKind::Shop;
            best.what = what;
            best.target = pad.Get();
            best.buttons = {hire->btnUpgrade, row->btnBuyObj,
                            hire->upgradeCloseButton ? ObjectRef(&hire->upgradeCloseButton->Object()) : ObjectRef()};
            const engine::Ref<Block> shopIn = area;
            const std::string key = row->Key();
            // The level is captured before the purchase, so any rise above it ends the goal.
            best.done = [shopIn, key, level] { return !shopIn || shopIn->GetUpgradeLevel(key) > level; };
            bestPrice = price;
        }
    }
    return best;
}

// Runs the server and coin cycle in order: rack a carried server, collect coins, sell tokens, buy
// a server. All but the first need empty hands, so a player holding anything else gets no goal
// here.
Goal Planner::Mine(engine::Scene& scene, PlayerController& player, double now) const {
    const engine::Ref<PlayerController> me = &player;
    ServerRack* freeRack = nullptr;
    for (const auto& rack : catalog_->racks)
        if (!freeRack && rack && Shown(rack->rack.Get()) && !rack->IsFull()) freeRack = rack.Get();
    // A server in the hands goes to a rack with a free slot.
    if (!player.listCarry.empty() && player.carryType == PlayerCarryObjType::Server) {
        // Without room for the server this step yields, and Next goes on to the waiting tasks.
        if (!freeRack) return {};
        Goal goal = EnterGoal("rack a server in " + freeRack->dataKey, Survey::FindBelow(&freeRack->Object(), volumes::kRackTrigger),
                              [me] { return !me || me->listCarry.empty() || me->carryType != PlayerCarryObjType::Server; });
        goal.keepKind = Kind(PlayerCarryObjType::Server);
        goal.reenter = true;
        return Shown(goal.target.Get()) && !Avoided(goal, now) ? goal : Goal{};
    }
    if (!player.listCarry.empty()) return {};
    for (const auto& rack : catalog_->racks) {
        // The threshold only decides whether to set out. Once there, the goal runs until the stack
        // is empty.
        if (!rack || !Shown(rack->rack.Get()) || rack->coinList.size() < kCoinsWorthAWalk) continue;
        const engine::Ref<ServerRack> r = rack;
        Goal goal = EnterGoal("collect the coins of " + rack->dataKey, Survey::FindBelow(&rack->Object(), volumes::kCoinTrigger),
                              [r] { return !r || r->coinList.empty(); });
        goal.progress = [r] { return r ? static_cast<int64_t>(r->coinList.size()) : 0; };
        goal.reenter = true;
        goal.standLimit = 15.0;
        if (Shown(goal.target.Get()) && !Avoided(goal, now)) return goal;
    }
    // Tokens worth a payout are sold at the bank: the token pill, the bank tab, all of it, sell, close.
    UiTokenPanels* panels = Survey::All<UiTokenPanels>(scene).empty() ? nullptr : Survey::All<UiTokenPanels>(scene).front();
    // These are looked up by full path, so renaming or moving a node in the token panel makes the
    // lookup fail and the sale is then left out of the round.
    engine::SceneObject* bankTab = scene.Find("/TokenPanels/Backdrop/Card/Tabs/Bank");
    engine::SceneObject* max = scene.Find("/TokenPanels/Backdrop/Card/BankPage/Max");
    engine::SceneObject* sell = scene.Find("/TokenPanels/Backdrop/Card/BankPage/Sell");
    if (panels && panels->openButton && panels->closeButton && bankTab && max && sell &&
        static_cast<double>(player.btcAmount) * kCashPerToken >= kTokensWorthSelling && !Avoided("sell the tokens", now)) {
        Goal goal;
        goal.kind = GoalKind::Tap;
        goal.what = "sell the tokens";
        goal.buttons = {&panels->openButton->Object(), bankTab, max, sell, &panels->closeButton->Object()};
        const ObjectRef close = &panels->closeButton->Object();
        // Coins still dropping into the balance (the player stands by a coin pad) leave a little unsold.
        const double before = player.btcAmount;
        // The close button must be hidden as well, so the goal does not end with the panel still
        // open after the sale.
        goal.done = [me, close, before] {
            return !me || ((me->btcAmount * kCashPerToken < 1.0 || me->btcAmount < before) && !Shown(close.Get()));
        };
        return goal;
    }
    // A server is bought when a rack has room for it and the wallet can spare it.
    if (!freeRack) return {};
    // The reserve comes on top of the price, so a server at 100 is bought only from 120 in cash
    // upwards.
    for (const auto& maker : catalog_->makers) {
        if (!maker || !maker->IsUnlocked() || !maker->HasServerReady() || player.cashAmount < maker->serverPrice + kServerReserve)
            continue;
        Goal goal = EnterGoal("buy a server at " + maker->dataKey, Survey::FindBelow(&maker->Object(), volumes::kServerOutTrigger),
                              [me] { return !me || (!me->listCarry.empty() && me->carryType == PlayerCarryObjType::Server); });
        goal.progress = [me] { return me ? int64_t{me->cashAmount} : 0; };
        goal.reenter = true;
        goal.standLimit = 15.0;
        if (Shown(goal.target.Get()) && !Avoided(goal, now)) return goal;
    }
    return {};
}

// Collects the needs of this round. seenNow_ must be cleared before the two Add calls and compared
// after both, or times still in use would be erased or old ones kept.
std::vector<Planner::Task> Planner::WaitingTasks(engine::Scene& scene, double now) {
    seenNow_.clear();
    std::vector<Task> tasks;
    AddRequestTasks(scene, now, tasks);
    AddCarryTasks(scene, now, tasks);
    // Needs no longer seen are forgotten, so a new visitor at the same desk starts at 0.
    for (auto it = firstSeen_.begin(); it != firstSeen_.end();)
        it = std::find(seenNow_.begin(), seenNow_.end(), it->first) == seenNow_.end() ? firstSeen_.erase(it) : std::next(it);
    const SpawnManager* spawner = SpawnManager::In(scene);
    // The head start counts in Hire too. A visitor who has waited 15 s in the named area is
    // treated as having waited 30 s, which is enough for the area to be behind.
    const std::string urgent = spawner ? spawner->GetBlockIndicator() : std::string();
    for (Task& task : tasks)
        if (!urgent.empty() && task.area == urgent) task.waited += kIndicatorHeadStart;
    return tasks;
}

// Lists the needs that are served at a fixed spot. A task is added even if its trigger volume was
// not found: Prepare later drops it, but its wait still counts for Hire. A station without a block
// gets an empty area and so no head start.
void Planner::AddRequestTasks(engine::Scene&, double now, std::vector<Task>& out) {
    for (const auto& officer : catalog_->officers) {
        if (!officer || !Shown(&officer->Object()) || !officer->isMissingPartport) continue;
        const engine::Ref<Officer> o = officer;
        Goal goal = EnterGoal("passport to " + officer->dataKey, Survey::FindBelow(&officer->Object(), volumes::kOfficerTrigger),
                              [o] { return !o || !o->isMissingPartport; });
        // The station's save key is the key for the wait, so the time runs on as long as that
        // station has a need.
        goal.reenter = true;
        out.push_back({goal, "Passport", WaitedSince(officer->dataKey, now), officer->block ? officer->block->dataKey : ""});
    }
    for (const auto& bed : catalog_->beds) {
        if (!bed || !BedOpen(*bed) || bed->bedType == BedType::Hotel || !bed->isFull || bed->isMedicated ||
            bed->requestType == BedRequestType::None)
            continue;
        const engine::Ref<Bed> b = bed;
        Goal goal = EnterGoal(std::string(TextOf(bed->requestType)) + " to " + bed->dataKey,
                              Survey::FindBelow(&bed->Object(), volumes::kMedicateTrigger),
                              [b] { return !b || b->isMedicated || !b->isFull; });
        goal.progress = [b] { return b ? int64_t{b->StoredProgress()} : 0; };
        goal.reenter = true;
        out.push_back({goal, std::string(TextOf(bed->requestType)), WaitedSince(bed->dataKey, now),
                       bed->block ? bed->block->dataKey : ""});
    }
    for (const auto& seat : catalog_->seats) {
        if (!seat || !Shown(&seat->Object()) || !seat->isActive || seat->customerType != CustomerType::FastFood ||
            seat->requestType == SeatRequestType::None)
            continue;
        const engine::Ref<SittingTrigger> s = seat;
        Goal goal = EnterGoal(std::string(TextOf(seat->requestType)) + " to " + seat->dataKey,
                              Survey::FindBelow(&seat->Object(), volumes::kSitTrigger), [s] { return !s || !s->isActive; });
        goal.reenter = true;
        out.push_back({goal, std::string(TextOf(seat->requestType)), WaitedSince(seat->dataKey, now),
                       seat->block ? seat->block->dataKey : ""});
    }
    for (const auto& clean : catalog_->cleans) {
        if (!clean || !Shown(&clean->Object()) || clean->isMedicated) continue;
        const engine::Ref<Clean> c = clean;
        Goal goal = EnterGoal("clean " + clean->dataKey, &clean->Object(),
                              [c] { return !c || !Shown(&c->Object()) || c->isMedicated; });
        // The work done is read from a text, so its hash serves as the progress value. It shows
        // that something changed, not by how much or in which direction.
        goal.progress = [c] { return c && c->progressText ? int64_t(std::hash<std::string>{}(c->progressText->text)) : 0; };
        goal.standLimit = 25.0;
        goal.reenter = true;
        out.push_back({goal, "*", WaitedSince(clean->dataKey, now), "Hotel"});
    }
}

// Lists the people to be picked up, which needs empty hands. The seats used here have other
// customer types than those in AddRequestTasks, so one seat never yields two tasks in a round.
void Planner::AddCarryTasks(engine::Scene& scene, double now, std::vector<Task>& out) {
    PlayerController* player = PlayerController::In(scene);
    const engine::Ref<PlayerController> me = player;
    for (const auto& seat : catalog_->seats) {
        if (!seat || !Shown(&seat->Object()) || !seat->isActive) continue;
        if (seat->customerType != CustomerType::Restaurant && seat->customerType != CustomerType::FirstAid) continue;
        // A visitor is picked up only when the block lists a waiting bed, so that there is
        // somewhere to carry them.
        if (!seat->block || seat->block->waitingBeds.empty()) continue;
        const engine::Ref<SittingTrigger> s = seat;
        Goal goal = EnterGoal("carry the visitor on " + seat->dataKey, Survey::FindBelow(&seat->Object(), volumes::kSitTrigger),
                              [s, me] { return !s || !s->isActive || !me || me->IsCarryingPerson(); });
        goal.reenter = true;
        out.push_back({goal, "", WaitedSince(seat->dataKey, now), seat->block->dataKey});
    }
    for (Customer* visitor : Survey::All<Customer>(scene)) {
        if (visitor->status != Customer::kSecurityIssue || !visitor->Object().ActiveSelf()) continue;
        const engine::Ref<Customer> v = visitor;
        Goal goal;
        goal.kind = GoalKind::Reach;
        goal.what = "escort a held passenger";
        goal.target = &visitor->Object();
        goal.done = [v, me] { return !v || !v->Object().ActiveSelf() || !me || me->IsCarryingPerson(); };
        // The prefix keeps these path-based keys apart from the station keys in firstSeen_.
        out.push_back({goal, "", WaitedSince("held " + visitor->Object().Path(), now), "Immigration"});
    }
}

// Turns a task into the goal that can be done right now. A task that needs a passport becomes a
// trip to the stand while the hands lack one, and the delivery itself in a later round, once they
// hold it. A hidden or missing target yields no goal.
Goal Planner::Prepare(engine::Scene& scene, Task task, PlayerController& player) const {
    if (!Shown(task.goal.target.Get())) return {};
    if (task.needs == "*") {
        task.goal.keepKind = player.listCarry.empty() ? "" : Kind(player.carryType);
        return task.goal;
    }
    if (task.needs.empty()) return player.listCarry.empty() ? task.goal : EmptyHands(scene, player, task.goal.what);
    if (!Holds(player, task.needs)) return Fetch(scene, task.needs, task.goal.what, player);
    task.goal.keepKind = task.needs;
    // Hands emptied on the way (another desk took the passport) end the delivery too.
    const engine::Ref<PlayerController> me = &player;
    // The old condition is copied into the capture before the member is overwritten, so the new
    // lambda calls the original and not itself.
    task.goal.done = [served = task.goal.done, me, kind = task.needs] { return served() || !me || !Holds(*me, kind); };
    return task.goal;
}

// Returns no goal when the catalog has no stand for this kind or none of them is shown.
Goal Planner::Fetch(engine::Scene& scene, const std::string& kind, const std::string& forWhat, PlayerController& player) const {
    auto found = catalog_->stands.find(kind);
    if (found == catalog_->stands.end()) return {};
    engine::SceneObject* stand = Nearest(found->second, player.Object().Position());
    if (!stand) return {};
    const engine::Ref<PlayerController> me = &player;
    // Full hands, or as full as the stand's area allows.
    const Block* area = stand->GetComponentInParent<Block>();
    const float capacity = static_cast<float>(player.maxObject) * (area ? area->GetUpgradeValue(save::kPlayerCapacity) : 1.0f);
    // A part of an item rounds up and the result is at least 1: 3 items at a factor of 1.1 give
    // 3.3 and so 4. The small deduction stops float error from adding one, as 6.0000005 would
    // otherwise become 7.
    const size_t most = static_cast<size_t>(std::max(1.0f, std::ceil(capacity - 1e-3f)));
    // Done when the right kind is held, the load is full or the pickup has stopped, and the list
    // has caught up with the incoming count. Without that last part the player would leave while
    // items are still on their way.
    Goal goal = EnterGoal("fetch " + kind + " for " + forWhat, stand, [me, kind, most] {
        return !me || (Holds(*me, kind) && (me->CarriedAndIncoming() >= most || !me->isGetObjects) && me->listCarry.size() >= me->CarriedAndIncoming());
    });
    goal.objective = forWhat;
    goal.keepKind = kind;
    goal.progress = [me] { return me ? static_cast<int64_t>(me->CarriedAndIncoming()) : 0; };
    (void)scene;
    return goal;
}

// A person is never taken to a bin: the result is then no goal, as it is when no bin is shown.
Goal Planner::EmptyHands(engine::Scene& scene, PlayerController& player, const std::string& forWhat) const {
    if (player.IsCarryingPerson()) return {};
    engine::SceneObject* bin = Nearest(catalog_->bins, player.Object().Position());
    if (!bin) return {};
    const engine::Ref<PlayerController> me = &player;
    Goal goal = EnterGoal("empty the hands for " + forWhat, bin, [me] { return !me || me->listCarry.empty(); });
    goal.objective = forWhat;
    goal.progress = [me] { return me ? static_cast<int64_t>(me->listCarry.size()) : 0; };
    goal.reenter = true;
    (void)scene;
    return goal;
}

// The reason is cleared first, so a round without a goal does not keep the previous one's text. A
// full lobby takes precedence over the pad hint, and the restaurant is recognised by its key
// appearing in the goal's text, which ties this to how those texts are built.
void Planner::Explain(engine::Scene& scene, const Goal& goal) {
    reason_.clear();
    const SpawnManager* spawner = SpawnManager::In(scene);
    if (!spawner || goal.kind == GoalKind::None) return;
    const Block* restaurant = spawner->restaurantBlock.Get();
    const bool lobbyFull = LobbyFull(scene);
    if (lobbyFull && restaurant && goal.what.find(restaurant->dataKey) != std::string::npos)
        reason_ = "Lobby full: serve the restaurant";
    else if (lobbyFull)
        reason_ = "Lobby full: serve the waiting guests";
    else if (goal.what.starts_with("pay in"))
        reason_ = kFirstPadHint;
}

}  // namespace game::autopilot
