// Finding the branch lines of a system: the runs of sprinklers, joined where they are fed in a
// straight line through one node, and their neighbours along the cross mains.
#include "menu/project/branch_lines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <unordered_map>

#include "menu/common/menu_error.h"
#include "menu/project/network_index.h"

namespace vork::menu {
namespace {

// Two runs fed from one node are one line when they leave it within this of a straight line.
const double kStraightThrough = std::cos(15.0 * M_PI / 180.0);
// Lines lie side by side when their directions differ by no more than this.
const double kParallel = std::cos(10.0 * M_PI / 180.0);
// Lines closer across than this are not side by side (ft).
constexpr double kLeastApart = 0.5;
// The cross main between two adjacent lines is about as long as the distance between them:
// this much longer at most, and a little (risers, offsets) on top (ft).
constexpr double kMainLengthFactor = 1.5;
constexpr double kMainLengthSlack = 2.0;

struct Point {
  double x = 0, y = 0;
};

double Dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y; }
Point Minus(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y}; }
double Length(const Point& a) { return std::hypot(a.x, a.y); }

std::string NodeList(const std::vector<int>& nodes) {
  std::string text;
  for (size_t i = 0; i < nodes.size() && i < 8; ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(nodes[i]);
  }
  if (nodes.size() > 8) text += " ...";
  return text;
}

// A run of sprinklers joined sprinkler to sprinkler, in order from one end.
struct Run {
  std::vector<int> sprinklers;
  // The line that continues this run through a feed node at its front and back end:
  // the other run, and whether it joins at its front.
  struct Join {
    int run = -1;
    bool at_front = false;
  };
  Join front, back;
};

class LineFinder {
 public:
  explicit LineFinder(const Project& project) : project_(project), index_(project) {}

  std::vector<BranchLine> Find() {
    // The sprinklers and the nodes that feed them stand on the plan; the node the calculation
    // adds for a supply's test curve has no place there.
    for (const ProjectNode& node : project_.nodes) {
      if (node.placed) place_[node.number] = {node.x, node.y};
      if (node.k_factor != 0) sprinkler_.insert(node.number);
    }
    if (sprinkler_.empty()) throw MenuError("THE AREA SEARCH FINDS NO SPRINKLER IN THE PROJECT");
    for (int node : sprinkler_) At(node);
    FindRuns();
    JoinRunsThroughFeeds();
    MakeLines();
    FindNeighbours();
    return std::move(lines_);
  }

 private:
  bool IsSprinkler(int node) const { return sprinkler_.count(node) != 0; }
  Point At(int node) const {
    const auto at = place_.find(node);
    if (at == place_.end()) {
      throw MenuError(
          "THE AREA SEARCH NEEDS THE PLAN: GIVE x AND y (FT) ON EVERY NODE AND SUPPLY");
    }
    return at->second;
  }
  int FarNode(int e, int node) const {
    const ProjectElement& element = project_.elements[static_cast<size_t>(e)];
    return element.from == node ? element.to : element.from;
  }
  // The nodes joined to `node` by pipes.
  std::vector<std::pair<int, int>> PipeNeighbours(int node) const {
    std::vector<std::pair<int, int>> found;  // (far node, element)
    for (int e : index_.ElementsAt(node)) {
      if (project_.elements[static_cast<size_t>(e)].kind != ElementKind::kPipe) continue;
      found.emplace_back(FarNode(e, node), e);
    }
    return found;
  }
  std::vector<int> SprinklerNeighbours(int node) const {
    std::vector<int> found;
    for (const auto& [far, e] : PipeNeighbours(node)) {
      if (IsSprinkler(far)) found.push_back(far);
    }
    return found;
  }

  void FindRuns() {
    std::set<int> seen;
    for (int start : sprinkler_) {
      if (seen.count(start) != 0) continue;
      // The whole group of sprinklers joined to this one.
      std::vector<int> group;
      std::vector<int> stack = {start};
      seen.insert(start);
      size_t joins = 0;
      while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        group.push_back(node);
        const std::vector<int> next = SprinklerNeighbours(node);
        joins += next.size();
        for (int far : next) {
          if (seen.insert(far).second) stack.push_back(far);
        }
      }
      std::sort(group.begin(), group.end());
      std::vector<int> branching;
      for (int node : group) {
        if (SprinklerNeighbours(node).size() > 2) branching.push_back(node);
      }
      // A run is a row: no sprinkler joins three others, and no loop (a row of n has n - 1 pipes).
      if (!branching.empty() || joins / 2 != group.size() - 1) {
        throw MenuError("THE SPRINKLERS AT NODES " + NodeList(branching.empty() ? group : branching) +
                        " DO NOT LIE IN A ROW: THE AREA SEARCH TAKES BRANCH LINES THAT RUN FROM "
                        "SPRINKLER TO SPRINKLER, WITHOUT BRANCHES OR LOOPS");
      }
      int end = group.front();
      for (int node : group) {
        if (SprinklerNeighbours(node).size() <= 1) {
          end = node;
          break;
        }
      }
      Run run;
      int before = 0;
      for (int node = end; node != 0;) {
        run.sprinklers.push_back(node);
        int after = 0;
        for (int far : SprinklerNeighbours(node)) {
          if (far != before) after = far;
        }
        before = node;
        node = after;
      }
      runs_.push_back(std::move(run));
    }
  }

  // Runs whose ends leave one feed node in opposite directions continue each other.
  void JoinRunsThroughFeeds() {
    struct End {
      int run;
      bool front;
      Point direction;
    };
    std::map<int, std::vector<End>> ends_at;  // feed node -> the run ends it feeds
    for (size_t r = 0; r < runs_.size(); ++r) {
      const std::vector<int>& s = runs_[r].sprinklers;
      for (const bool front : {true, false}) {
        if (!front && s.size() == 1) break;  // a single sprinkler is one end
        const int end = front ? s.front() : s.back();
        for (const auto& [far, e] : PipeNeighbours(end)) {
          if (IsSprinkler(far)) continue;
          const Point d = Minus(At(end), At(far));
          const double length = Length(d);
          if (length == 0) continue;
          ends_at[far].push_back({static_cast<int>(r), front, {d.x / length, d.y / length}});
        }
      }
    }
    for (auto& [feed, ends] : ends_at) {
      struct Pair {
        double dot;
        size_t a, b;
      };
      std::vector<Pair> pairs;
      for (size_t a = 0; a < ends.size(); ++a) {
        for (size_t b = a + 1; b < ends.size(); ++b) {
          const double dot = Dot(ends[a].direction, ends[b].direction);
          if (ends[a].run != ends[b].run && dot <= -kStraightThrough) pairs.push_back({dot, a, b});
        }
      }
      std::sort(pairs.begin(), pairs.end(),
                [](const Pair& p, const Pair& q) { return p.dot < q.dot; });
      for (const Pair& p : pairs) {
        const int run_a = ends[p.a].run, run_b = ends[p.b].run;
        const std::optional<bool> slot_a = FreeSlot(run_a, ends[p.a].front);
        const std::optional<bool> slot_b = FreeSlot(run_b, ends[p.b].front);
        if (!slot_a || !slot_b) continue;
        JoinOf(run_a, *slot_a) = {run_b, *slot_b};
        JoinOf(run_b, *slot_b) = {run_a, *slot_a};
      }
    }
  }
  Run::Join& JoinOf(int run, bool front) {
    Run& r = runs_[static_cast<size_t>(run)];
    return front ? r.front : r.back;
  }
  // The end of a run a join may take: the end it is at; for a single sprinkler, whichever of
  // its two sides is free. None when that is taken.
  std::optional<bool> FreeSlot(int run, bool front) {
    if (runs_[static_cast<size_t>(run)].sprinklers.size() == 1) {
      if (JoinOf(run, true).run < 0) return true;
      if (JoinOf(run, false).run < 0) return false;
      return std::nullopt;
    }
    if (JoinOf(run, front).run >= 0) return std::nullopt;
    return front;
  }

  void MakeLines() {
    std::vector<bool> used(runs_.size(), false);
    // A line starts at a run with an end that continues nothing, and goes through each run
    // from the end it enters by to the other.
    for (size_t start = 0; start < runs_.size(); ++start) {
      if (used[start]) continue;
      const Run& first = runs_[start];
      if (first.front.run >= 0 && first.back.run >= 0) continue;  // inside a line
      std::vector<int> sprinklers;
      int run = static_cast<int>(start);
      bool front = first.front.run < 0;
      while (run >= 0 && !used[static_cast<size_t>(run)]) {
        used[static_cast<size_t>(run)] = true;
        const Run& r = runs_[static_cast<size_t>(run)];
        if (front) {
          sprinklers.insert(sprinklers.end(), r.sprinklers.begin(), r.sprinklers.end());
        } else {
          sprinklers.insert(sprinklers.end(), r.sprinklers.rbegin(), r.sprinklers.rend());
        }
        const Run::Join& out = front ? r.back : r.front;
        run = out.run;
        front = out.at_front;
      }
      AddLine(std::move(sprinklers));
    }
    // Runs joined all round would close a loop, which runs leaving a node straight through
    // cannot make.
    for (size_t r = 0; r < runs_.size(); ++r) {
      if (!used[r]) {
        throw MenuError("THE SPRINKLERS AT NODES " + NodeList(runs_[r].sprinklers) +
                        " CLOSE A LOOP OF BRANCH LINES");
      }
    }
  }

  void AddLine(std::vector<int> sprinklers) {
    BranchLine line;
    std::set<int> feeds;
    for (int node : sprinklers) {
      for (const auto& [far, e] : PipeNeighbours(node)) {
        if (!IsSprinkler(far)) feeds.insert(far);
      }
    }
    line.feeds.assign(feeds.begin(), feeds.end());
    Point direction{1, 0};
    if (sprinklers.size() >= 2) {
      direction = Minus(At(sprinklers.back()), At(sprinklers.front()));
    } else if (!line.feeds.empty()) {
      direction = Minus(At(sprinklers.front()), At(line.feeds.front()));
    }
    double length = Length(direction);
    if (length == 0) direction = {1, 0}, length = 1;
    direction = {direction.x / length, direction.y / length};
    // One sense for every line, so that lines side by side count along the same way.
    if (direction.x < -1e-9 || (std::fabs(direction.x) <= 1e-9 && direction.y < 0)) {
      std::reverse(sprinklers.begin(), sprinklers.end());
      direction = {-direction.x, -direction.y};
    }
    line.direction_x = direction.x;
    line.direction_y = direction.y;
    const Point normal{-direction.y, direction.x};
    double across = 0;
    for (size_t i = 0; i < sprinklers.size(); ++i) {
      const Point p = At(sprinklers[i]);
      across += Dot(p, normal);
      if (i == 0) {
        line.along.push_back(Dot(p, direction));
        continue;
      }
      const double step = Length(Minus(p, At(sprinklers[i - 1])));
      if (step == 0) {
        throw MenuError("THE SPRINKLERS AT NODES " + std::to_string(sprinklers[i - 1]) + " AND " +
                        std::to_string(sprinklers[i]) + " STAND AT ONE PLACE ON THE PLAN");
      }
      line.spacing = i == 1 ? step : std::min(line.spacing, step);
      // Counted along the pipe: a line that bends keeps its sprinklers in order.
      line.along.push_back(line.along.back() + step);
    }
    line.across = across / static_cast<double>(sprinklers.size());
    line.sprinklers = std::move(sprinklers);
    lines_.push_back(std::move(line));
  }

  // Lines reached from a line's feeds along the mains, without passing another line's feed,
  // that lie beside it: parallel, overlapping along it, as far across as the main between
  // them is long.
  void FindNeighbours() {
    std::unordered_map<int, std::vector<int>> lines_fed;  // feed node -> lines
    for (size_t l = 0; l < lines_.size(); ++l) {
      for (int feed : lines_[l].feeds) lines_fed[feed].push_back(static_cast<int>(l));
    }
    double low = 0, high = 0;
    for (size_t l = 0; l < lines_.size(); ++l) {
      low = l == 0 ? lines_[l].across : std::min(low, lines_[l].across);
      high = l == 0 ? lines_[l].across : std::max(high, lines_[l].across);
    }
    const double reach = (high - low) * kMainLengthFactor + kMainLengthSlack;
    for (size_t a = 0; a < lines_.size(); ++a) {
      BranchLine& line = lines_[a];
      std::map<int, double> reached;  // line -> main length to it
      std::map<int, double> distance;
      using Item = std::pair<double, int>;
      std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
      for (int feed : line.feeds) {
        distance[feed] = 0;
        queue.push({0, feed});
      }
      while (!queue.empty()) {
        const auto [d, node] = queue.top();
        queue.pop();
        if (d > distance[node]) continue;
        bool stop = false;
        if (const auto fed = lines_fed.find(node); fed != lines_fed.end()) {
          for (int other : fed->second) {
            if (other == static_cast<int>(a)) continue;
            stop = true;
            if (reached.count(other) == 0 || d < reached[other]) reached[other] = d;
          }
        }
        if (stop) continue;
        for (const auto& [far, e] : PipeNeighbours(node)) {
          if (IsSprinkler(far)) continue;
          const double next = d + project_.elements[static_cast<size_t>(e)].length;
          if (next > reach) continue;
          const auto known = distance.find(far);
          if (known != distance.end() && known->second <= next) continue;
          distance[far] = next;
          queue.push({next, far});
        }
      }
      const Point u{line.direction_x, line.direction_y};
      const Point n{-u.y, u.x};
      double nearest_up = 0, nearest_down = 0;
      for (const auto& [other, main_length] : reached) {
        const BranchLine& b = lines_[static_cast<size_t>(other)];
        if (std::fabs(Dot(u, {b.direction_x, b.direction_y})) < kParallel) continue;
        double across = 0, b_low = 0, b_high = 0;
        for (size_t i = 0; i < b.sprinklers.size(); ++i) {
          const Point p = At(b.sprinklers[i]);
          across += Dot(p, n);
          const double along = Dot(p, u);
          b_low = i == 0 ? along : std::min(b_low, along);
          b_high = i == 0 ? along : std::max(b_high, along);
        }
        across /= static_cast<double>(b.sprinklers.size());
        const double apart = across - line.across;
        const double a_low = Dot(At(line.sprinklers.front()), u);
        const double a_high = Dot(At(line.sprinklers.back()), u);
        const double slack = std::max({line.spacing, b.spacing, 1.0});
        const bool overlap = std::max(a_low, b_low) <= std::min(a_high, b_high) + slack;
        if (!overlap || std::fabs(apart) < kLeastApart ||
            main_length > kMainLengthFactor * std::fabs(apart) + kMainLengthSlack) {
          continue;
        }
        if (apart > 0 && (line.next < 0 || apart < nearest_up)) {
          line.next = other;
          nearest_up = apart;
        } else if (apart < 0 && (line.previous < 0 || -apart < nearest_down)) {
          line.previous = other;
          nearest_down = -apart;
        }
      }
    }
  }

  const Project& project_;
  const NetworkIndex index_;
  std::unordered_map<int, Point> place_;
  std::set<int> sprinkler_;
  std::vector<Run> runs_;
  std::vector<BranchLine> lines_;
};

}  // namespace

std::vector<BranchLine> FindBranchLines(const Project& project) {
  return LineFinder(project).Find();
}

}  // namespace vork::menu
