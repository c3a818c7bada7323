// Case-blind lookup, prefixes and typo suggestions over the command table.
#include "host/command_lookup.h"

#include <algorithm>
#include <cctype>

namespace zemhost {
namespace {

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithFolded(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  return true;
}

constexpr std::size_t kLongestNear = 40;

// How many edits still read as a typo of a name this long.
std::size_t TypoLimit(std::size_t length) { return length <= 4 ? 1 : length <= 8 ? 2 : 3; }

std::string Alternatives(const std::vector<const CommandInfo*>& commands) {
  std::string out = "did you mean " + std::string(commands[0]->name);
  if (commands.size() > 1) out += std::string(" or ") + commands[1]->name;
  return out + "?";
}

}  // namespace

std::size_t EditDistance(const std::string& a, const std::string& b) {
  // Optimal string alignment over three rows; names are short.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = Fold(a[i - 1]) == Fold(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Fold(a[i - 1]) == Fold(b[j - 2]) && Fold(a[i - 2]) == Fold(b[j - 1]))
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

const CommandInfo* FindCommand(const std::string& name) {
  for (const CommandInfo& c : Commands())
    if (name.size() == std::char_traits<char>::length(c.name) && StartsWithFolded(c.name, name))
      return &c;
  return nullptr;
}

std::vector<const CommandInfo*> CommandsStartingWith(const std::string& prefix) {
  std::vector<const CommandInfo*> out;
  for (const CommandInfo& c : Commands())
    if (StartsWithFolded(c.name, prefix)) out.push_back(&c);
  return out;
}

std::string UnknownCommandHint(const std::string& name) {
  // No command name is this long, nor a few typos away from it.
  if (name.size() > kLongestNear) return "help lists them";
  if (!name.empty()) {
    const std::vector<const CommandInfo*> started = CommandsStartingWith(name);
    if (started.size() > 2)
      return std::to_string(started.size()) + " commands start with " + name + " (help " + name +
             " lists them)";
    if (!started.empty()) return Alternatives(started);
  }
  std::vector<std::pair<std::size_t, const CommandInfo*>> near;
  for (const CommandInfo& c : Commands()) {
    const std::size_t d = EditDistance(name, c.name);
    if (d <= TypoLimit(name.size())) near.emplace_back(d, &c);
  }
  if (near.empty()) return "help lists them";
  // Nearest first, help's order among equals; a second name only when it is as near.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<const CommandInfo*> best = {near[0].second};
  if (near.size() > 1 && near[1].first == near[0].first) best.push_back(near[1].second);
  return Alternatives(best);
}

}  // namespace zemhost
