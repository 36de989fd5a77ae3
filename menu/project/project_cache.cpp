// Keeping a project read from its description in bytes, and taking it back.
#include "menu/project/project_cache.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "menu/common/program_version.h"

namespace vork::menu {
namespace {

// A field added to one of these is a field the cache must keep: the sizes stop the build until
// Keep and Take below carry it too.
static_assert(sizeof(ProjectNode) == 36);
static_assert(sizeof(FlowTest) == 80);
static_assert(sizeof(Supply) == 128);
static_assert(sizeof(ProjectElement) == 80);
static_assert(sizeof(Pump) == 12);
static_assert(sizeof(Meter) == 8);
static_assert(sizeof(Calculation) == 48);
static_assert(sizeof(DesignBasis) == 112);
static_assert(sizeof(ProjectParties) == 192);
static_assert(sizeof(Project) == 568);

constexpr std::string_view kTag = "VORK PROJECT READ ";

// A check of the bytes kept, eight at a time: a file torn by a power cut is told from a whole.
uint64_t CheckOf(std::string_view bytes) {
  uint64_t check = 0x9e3779b97f4a7c15u;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    check = (check ^ word) * 0x100000001b3u;
    check ^= check >> 29;
  }
  for (; at < bytes.size(); ++at) {
    check = (check ^ static_cast<unsigned char>(bytes[at])) * 0x100000001b3u;
  }
  return check;
}

class Keeper {
 public:
  template <typename T>
  void Plain(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void Text(const std::string& text) {
    Plain(static_cast<uint64_t>(text.size()));
    out_ += text;
  }
  template <typename T, typename Each>
  void List(const std::vector<T>& list, Each each) {
    Plain(static_cast<uint64_t>(list.size()));
    for (const T& item : list) each(*this, item);
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

// Reads back what Keeper kept; any read beyond the end marks the whole as no project.
class Taker {
 public:
  explicit Taker(std::string_view in) : in_(in) {}
  template <typename T>
  void Plain(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (in_.size() - at_ < sizeof value) {
      torn_ = true;
      return;
    }
    std::memcpy(&value, in_.data() + at_, sizeof value);
    at_ += sizeof value;
  }
  void Text(std::string& text) {
    uint64_t size = 0;
    Plain(size);
    if (torn_ || in_.size() - at_ < size) {
      torn_ = true;
      return;
    }
    text.assign(in_.data() + at_, size);
    at_ += size;
  }
  template <typename T, typename Each>
  void List(std::vector<T>& list, Each each) {
    uint64_t size = 0;
    Plain(size);
    // Each item takes a byte at least: a count beyond the bytes left is a torn file.
    if (torn_ || size > in_.size() - at_) {
      torn_ = true;
      return;
    }
    list.resize(size);
    for (T& item : list) {
      each(*this, item);
      if (torn_) return;
    }
  }
  bool whole() const { return !torn_ && at_ == in_.size(); }

 private:
  std::string_view in_;
  size_t at_ = 0;
  bool torn_ = false;
};

// One walk over every field, for keeping and for taking back alike.
template <typename Side, typename P>
void Walk(Side& side, P& project) {
  side.Text(project.description);
  side.Text(project.name);
  side.Text(project.title);
  auto& parties = project.parties;
  for (auto* text : {&parties.location, &parties.owner, &parties.building, &parties.designer,
                     &parties.contractor, &parties.authority}) {
    side.Text(*text);
  }
  side.Plain(project.calculation);  // numbers and flags only
  auto& design = project.design;
  side.Text(design.hazard);
  side.Text(design.occupancy);
  side.Plain(design.system);
  side.Plain(design.density);
  side.Plain(design.area);
  side.Plain(design.coverage);
  side.Plain(design.min_pressure);
  side.Plain(design.hose_inside);
  side.Plain(design.hose_outside);
  side.Plain(design.cushion);
  side.Plain(design.test_max_age);
  side.Plain(design.area_search);
  side.List(project.supplies, [](Side& s, auto& supply) {
    s.Plain(supply.node);
    s.Plain(supply.elevation);
    s.Plain(supply.pressure);
    bool tested = supply.test.has_value();
    s.Plain(tested);
    if constexpr (!std::is_const_v<std::remove_reference_t<decltype(supply)>>) {
      if (tested) supply.test.emplace();
    }
    if (tested) {
      auto& test = *supply.test;
      s.Plain(test.static_pressure);
      s.Plain(test.residual_pressure);
      s.Plain(test.flow);
      s.Text(test.location);
      s.Text(test.date);
    }
    s.Plain(supply.hose_allowance);
    s.Plain(supply.hose_inside);
    s.Plain(supply.hose_outside);
    s.Plain(supply.model);
    s.Plain(supply.curve_of);
  });
  side.List(project.nodes, [](Side& s, auto& node) { s.Plain(node); });
  side.List(project.elements, [](Side& s, auto& element) {
    s.Plain(element.kind);
    s.Plain(element.from);
    s.Plain(element.to);
    s.Plain(element.diameter);
    s.Plain(element.nominal);
    s.Plain(element.schedule);
    s.Plain(element.c_factor);
    s.Plain(element.length);
    s.List(element.fittings, [](Side& f, auto& count) { f.Plain(count); });
    s.Plain(element.fittings_length);
    s.Plain(element.equivalent_length);
    s.Plain(element.type);
    s.Plain(element.calculation_length);
    s.Plain(element.device);
  });
  side.List(project.pumps, [](Side& s, auto& pump) { s.Plain(pump); });
  side.List(project.meters, [](Side& s, auto& meter) { s.Plain(meter); });
}

// The tag names the program too: another build may lay its projects out otherwise.
std::string Heading() { return std::string(kTag) + ProgramVersion() + "\n"; }

}  // namespace

std::string ProjectCacheBytes(const Project& project) {
  Keeper keeper;
  keeper.out() = Heading();
  Walk(keeper, project);
  const uint64_t check = CheckOf(keeper.out());
  keeper.Plain(check);
  return std::move(keeper.out());
}

std::optional<Project> ProjectFromCache(std::string_view bytes, std::string_view description) {
  const std::string heading = Heading();
  if (bytes.size() < heading.size() + sizeof(uint64_t) ||
      bytes.substr(0, heading.size()) != heading) {
    return std::nullopt;
  }
  const std::string_view kept = bytes.substr(0, bytes.size() - sizeof(uint64_t));
  uint64_t check;
  std::memcpy(&check, bytes.data() + kept.size(), sizeof check);
  if (check != CheckOf(kept)) return std::nullopt;
  Taker taker(kept.substr(heading.size()));
  Project project;
  Walk(taker, project);
  if (!taker.whole() || project.description != description) return std::nullopt;
  return project;
}

}  // namespace vork::menu
