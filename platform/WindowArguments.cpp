/*
 * Sorts the window program's arguments into one result: what to do, and with which command file. A
 * single left-to-right pass looks at each argument, tests it for help, version, the "--"
 * separator, a dash option and last a file name, and leaves early on help, version or the first
 * error. So order matters: an error before --help wins, while one after it is never seen. Nothing
 * is opened or printed here, and Qt's options are only stepped over.
 */
#include "platform/WindowArguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
// Qt's options, as its application objects read them, with one dash or two.
constexpr std::array<std::string_view, 27> qtOptionsWithValue{"platform",
                                                              "platformpluginpath",
                                                              "platformtheme",
                                                              "plugin",
                                                              "qwindowgeometry",
                                                              "qwindowicon",
                                                              "qwindowtitle",
                                                              "session",
                                                              "style",
                                                              "stylesheet",
                                                              "display",
                                                              "geometry",
                                                              "name",
                                                              "title",
                                                              "visual",
                                                              "ncols",
                                                              "cmap",
                                                              "fn",
                                                              "font",
                                                              "bg",
                                                              "background",
                                                              "fg",
                                                              "foreground",
                                                              "btn",
                                                              "button",
                                                              "im",
                                                              "inputstyle"};
constexpr std::array<std::string_view, 8> qtFlags{"reverse",       "widgetcount",   "testability",
                                                  "nograb",        "dograb",        "sync",
                                                  "qmljsdebugger", "graphicssystem"};

// The match is on the whole name and is case-sensitive, so "styles" or "Style" does not pass for
// "style". N is deduced, which lets both tables share this.
template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view n) {
    return std::find(names.begin(), names.end(), n) != names.end();
}
} // namespace

WindowArguments parseWindowArguments(const std::vector<std::string>& arguments) {
    WindowArguments result;
    // Fills in the shared result and returns a copy of it. A file accepted before the error stays
    // in that copy, so callers must look at action first.
    auto bad = [&](std::string error) {
        result.action = WindowArguments::Action::Bad;
        result.error = std::move(error);
        return result;
    };
    // False for a second file, even one of the same name; the first is kept.
    auto addFile = [&](const std::string& file) {
        if (result.file) return false;
        result.file = file;
        return true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            result.action = WindowArguments::Action::Help;
            return result;
        }
        if (a == "--version") {
            result.action = WindowArguments::Action::Version;
            return result;
        }
        // After "--" everything is a file name, so a file called "-x" or "--help" can be given.
        // The inner loop uses up the remaining arguments.
        if (a == "--") {
            for (++i; i < arguments.size(); ++i)
                if (!addFile(arguments[i])) return bad("more than one command file given");
            break;
        }
        // A lone "-" has size 1 and falls through to be taken as a file name, as does an empty
        // argument.
        if (a.size() > 1 && a[0] == '-') {
            std::string_view name(a);
            name.remove_prefix(name.starts_with("--") ? 2 : 1);
            const auto equals = name.find('=');
            // Without "=" the position is npos and substr gives the whole name: "--style=fusion"
            // and "-style" both give "style".
            const std::string_view bare = name.substr(0, equals);
            if (among(qtFlags, bare)) continue;
            if (among(qtOptionsWithValue, bare)) {
                // Only the form without "=" uses up the next argument, whatever it looks like: in
                // "-style --help" the help is the style's value. "-style=" counts as having its
                // value, an empty one.
                if (equals == std::string_view::npos) {
                    if (i + 1 == arguments.size()) return bad("option '" + a + "' needs a value");
                    ++i;
                }
                continue;
            }
            return bad("unknown option '" + a + "'");
        }
        if (!addFile(a)) return bad("more than one command file given");
    }
    // Action is still Run here, and file is empty when none was named.
    return result;
}
