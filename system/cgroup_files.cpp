#include "cgroup_files.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace host::detail {

namespace {

// The lines of a text, without their line ends.
template <class Visit>
void forEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (!visit(text.substr(0, end))) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// Whether the comma-separated list names `item`.
bool listNames(std::string_view list, std::string_view item) {
  for (;;) {
    const std::size_t comma = list.find(',');
    if (list.substr(0, comma) == item) return true;
    if (comma == std::string_view::npos) return false;
    list.remove_prefix(comma + 1);
  }
}

// The blank-separated fields of a line.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// mountinfo writes a blank, tab, line end or backslash in a path as a
// backslash and three octal digits.
std::string unescaped(std::string_view field) {
  std::string path;
  for (std::size_t k = 0; k < field.size(); ++k) {
    const auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    if (field[k] == '\\' && k + 3 < field.size() && octal(k + 1) && octal(k + 2) && octal(k + 3)) {
      path += static_cast<char>((field[k + 1] - '0') * 64 + (field[k + 2] - '0') * 8 +
                                (field[k + 3] - '0'));
      k += 3;
    } else {
      path += field[k];
    }
  }
  return path;
}

// The part of `path` below the group `top`, "" for top itself; none when
// path is not inside top.
std::optional<std::string> below(const std::string& path, const std::string& top) {
  if (top == "/") return path == "/" ? std::string() : path;
  if (path == top) return std::string();
  if (path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/')
    return path.substr(top.size());
  return std::nullopt;
}

}  // namespace

std::optional<Membership> membershipOf(std::string_view proc_self_cgroup,
                                       std::string_view controller) {
  std::optional<Membership> v1;
  std::optional<Membership> v2;
  // Each line is "<hierarchy id>:<controllers>:<path>"; the path may hold
  // colons itself.
  forEachLine(proc_self_cgroup, [&](std::string_view line) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) return true;
    const std::string_view id = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(line.substr(second + 1));
    if (id == "0" && controllers.empty())
      v2 = Membership{true, path};
    else if (!controllers.empty() && listNames(controllers, controller))
      v1 = Membership{false, path};
    return !v1;
  });
  // A controller bound to a v1 hierarchy is not in the unified one.
  return v1 ? v1 : v2;
}

std::optional<Mount> mountOf(std::string_view mountinfo, std::string_view controller,
                             bool unified) {
  std::optional<Mount> found;
  // "<id> <parent> <dev> <root> <mount point> <options> [optional...] -
  // <type> <source> <super options>"
  forEachLine(mountinfo, [&](std::string_view line) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 1 >= fields.size()) return true;
    const std::string_view type = fields[dash + 1];
    // A v1 hierarchy names its controllers among the super options.
    const bool matches = unified ? type == "cgroup2"
                                 : type == "cgroup" && dash + 3 < fields.size() &&
                                       listNames(fields[dash + 3], controller);
    if (matches) found = Mount{unescaped(fields[4]), unescaped(fields[3])};
    return !found;
  });
  return found;
}

Directories directoriesOf(const std::string& root, std::string_view controller) {
  Directories directories;
  const std::optional<Membership> membership =
      membershipOf(readSystemFile(root + "/proc/self/cgroup"), controller);
  if (!membership) return directories;
  directories.unified = membership->unified;
  const std::optional<Mount> mount =
      mountOf(readSystemFile(root + "/proc/self/mountinfo"), controller, membership->unified);
  if (!mount) return directories;
  const std::optional<std::string> inside = below(membership->path, mount->root);
  if (!inside) return directories;
  // Up from the group, one path component at a time, to the mount point.
  const std::string top = root + (mount->mount_point == "/" ? "" : mount->mount_point);
  std::string path = top + *inside;
  for (;;) {
    directories.paths.push_back(path);
    if (path.size() <= top.size()) break;
    path.resize(path.rfind('/'));
  }
  return directories;
}

std::string readSystemFile(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "re")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

std::optional<std::uint64_t> countOf(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || (end != text.data() + text.size() && *end != '\n' && *end != ' '))
    return std::nullopt;
  return value;
}

}  // namespace host::detail
