// Planning the times of a load order. Within each group the files the plan
// keeps must already stand in the wanted order by their times, with room
// between them for the files it re-dates; a dynamic programme over the
// wanted order finds the largest such set, as a longest increasing
// subsequence is found.
#include "plugins/order_plan.h"

#include <algorithm>

#include "platform/file_attributes.h"
#include "plugins/load_order.h"
#include "plugins/plugin_file.h"
#include "plugins/plugin_names.h"

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The times a re-dated file may take between two kept ones: the multiples
// of kTimeStep at least one step from each. The first and how many.
int64_t FirstSlot(int64_t low) { return CeilDiv(low + kTimeStep, kTimeStep); }
int64_t SlotCount(int64_t low, int64_t high) {
  int64_t count = FloorDiv(high - kTimeStep, kTimeStep) - FirstSlot(low) + 1;
  return count > 0 ? count : 0;
}

bool KeyBefore(const PluginFile& a, const PluginFile& b) {
  if (a.stamp.modified != b.stamp.modified) return a.stamp.modified < b.stamp.modified;
  return NameLoadsBefore(a.name.c_str(), b.name.c_str());
}

struct GroupPlan {
  bool feasible = false;
  int64_t score = 0;
  std::vector<TimeChange> changes;
};

// The plan that gives `sequence` as the time order of its files.
GroupPlan PlanSequence(const std::vector<PluginFile>& files, const std::vector<size_t>& sequence,
                       const std::vector<bool>& moved) {
  GroupPlan plan;
  size_t m = sequence.size();
  if (m == 0) {
    plan.feasible = true;
    return plan;
  }
  auto time = [&](size_t k) { return files[sequence[k]].stamp.modified; };
  auto fixed = [&](size_t k) { return IsBaseGameMaster(files[sequence[k]].name.c_str()); };
  // A kept file weighs a little less when the user moved it, so that of
  // two plans that keep as many, the one that re-dates the moved file wins.
  auto weight = [&](size_t k) {
    bool preferred = sequence[k] < moved.size() && moved[sequence[k]];
    return static_cast<int64_t>(2 * m + 2) - (preferred ? 1 : 0);
  };
  auto compatible = [&](size_t a, size_t b) {
    if (b == a + 1) return KeyBefore(files[sequence[a]], files[sequence[b]]);
    return SlotCount(time(a), time(b)) >= static_cast<int64_t>(b - a - 1);
  };
  const int64_t kNone = INT64_MIN;
  const size_t kNoPrevious = static_cast<size_t>(-1);
  std::vector<int64_t> best(m, kNone);
  std::vector<size_t> previous(m, kNoPrevious);
  size_t lastFixed = kNoPrevious;  // the last fixed file before k
  for (size_t k = 0; k < m; ++k) {
    if (lastFixed == kNoPrevious) best[k] = weight(k);
    for (size_t j = lastFixed == kNoPrevious ? 0 : lastFixed; j < k; ++j) {
      if (best[j] == kNone || !compatible(j, k)) continue;
      if (best[j] + weight(k) > best[k]) best[k] = best[j] + weight(k), previous[k] = j;
    }
    if (fixed(k)) {
      if (best[k] == kNone) return plan;
      lastFixed = k;
    }
  }
  size_t end = kNoPrevious;
  for (size_t k = lastFixed == kNoPrevious ? 0 : lastFixed; k < m; ++k) {
    if (best[k] != kNone && (end == kNoPrevious || best[k] > best[end])) end = k;
  }
  if (end == kNoPrevious) return plan;
  std::vector<size_t> kept;
  for (size_t k = end; k != kNoPrevious; k = previous[k]) kept.push_back(k);
  std::reverse(kept.begin(), kept.end());

  auto change = [&](size_t k, int64_t to) {
    if (to != time(k)) plan.changes.push_back(TimeChange{sequence[k], time(k), to});
  };
  for (size_t k = 0; k < kept.front(); ++k) {
    change(k, FloorDiv(time(kept.front()) - kTimeBeyond * static_cast<int64_t>(kept.front() - k), kTimeStep) *
                  kTimeStep);
  }
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    size_t a = kept[i], b = kept[i + 1];
    int64_t between = static_cast<int64_t>(b - a - 1);
    if (between == 0) continue;
    // Spread evenly over the free times, which leaves room for later moves.
    int64_t slots = SlotCount(time(a), time(b)), first = FirstSlot(time(a));
    for (int64_t j = 0; j < between; ++j) {
      int64_t slot = (j + 1) * (slots + 1) / (between + 1) - 1;
      change(a + 1 + static_cast<size_t>(j), (first + slot) * kTimeStep);
    }
  }
  for (size_t k = kept.back() + 1; k < m; ++k) {
    change(k, CeilDiv(time(kept.back()) + kTimeBeyond * static_cast<int64_t>(k - kept.back()), kTimeStep) *
                  kTimeStep);
  }
  plan.feasible = true;
  plan.score = best[end];
  return plan;
}

// Beyond this many masters the ways to reach an order by moving one of
// them are not all tried; their wanted order itself still is.
const size_t kMastersTried = 64;

// The masters' plan: the wanted order as their time order, or, since the
// game pulls masters forward, any time order it turns into the wanted one;
// of those the ones that differ from the present by one file's place.
GroupPlan PlanMasters(const std::vector<PluginFile>& files, const std::vector<size_t>& wanted,
                      const std::vector<bool>& moved) {
  GroupPlan best = PlanSequence(files, wanted, moved);
  if (wanted.size() > kMastersTried) return best;
  std::vector<size_t> present;
  for (size_t i : TimeOrder(files)) {
    if (IsMasterFileName(files[i].name.c_str())) present.push_back(i);
  }
  MasterLinks links = LinkMasters(files);
  for (size_t from = 0; from < present.size(); ++from) {
    std::vector<size_t> rest = present;
    size_t file = rest[from];
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(from));
    for (size_t to = 0; to <= rest.size(); ++to) {
      std::vector<size_t> candidate = rest;
      candidate.insert(candidate.begin() + static_cast<std::ptrdiff_t>(to), file);
      if (candidate == wanted || WithMastersFirst(links, candidate) != wanted) continue;
      GroupPlan plan = PlanSequence(files, candidate, moved);
      if (plan.feasible && (!best.feasible || plan.score > best.score)) best = plan;
    }
  }
  return best;
}

}  // namespace

OrderPlan PlanOrder(const std::vector<PluginFile>& files, const std::vector<size_t>& desired,
                    const std::vector<bool>& moved) {
  OrderPlan plan;
  std::vector<size_t> masters, others;
  for (size_t i : desired) {
    bool master = IsMasterFileName(files[i].name.c_str());
    if (master && !others.empty()) {
      plan.verdict = kOrderMixed;
      plan.early = others.back();
      plan.late = i;
      return plan;
    }
    (master ? masters : others).push_back(i);
  }
  if (MasterLoadsLate(files, desired, &plan.early, &plan.late)) {
    plan.verdict = kOrderMasterLate;
    return plan;
  }
  GroupPlan first = PlanMasters(files, masters, moved);
  GroupPlan second = PlanSequence(files, others, moved);
  if (!first.feasible || !second.feasible) {
    plan.verdict = kOrderNoRoom;
    return plan;
  }
  plan.changes = first.changes;
  plan.changes.insert(plan.changes.end(), second.changes.begin(), second.changes.end());
  return plan;
}

bool ApplyOrderPlan(const std::string& dataFolder, const std::vector<PluginFile>& files, const OrderPlan& plan,
                    std::string* failed) {
  for (size_t i = 0; i < plan.changes.size(); ++i) {
    const TimeChange& change = plan.changes[i];
    std::string path = dataFolder + files[change.file].name;
    if (SetModifiedTime(path.c_str(), change.to)) continue;
    *failed = files[change.file].name;
    OrderPlan done = plan;
    done.changes.resize(i);
    UndoOrderPlan(dataFolder, files, done);
    return false;
  }
  return true;
}

void UndoOrderPlan(const std::string& dataFolder, const std::vector<PluginFile>& files, const OrderPlan& plan) {
  for (const TimeChange& change : plan.changes) {
    SetModifiedTime((dataFolder + files[change.file].name).c_str(), change.from);
  }
}
