#include "options.h"

#include "error.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <functional>
#include <set>

namespace pdf2swf {

namespace {

int parseInt(const std::string& text, const std::string& what) {
    int value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        throw UsageError(what + " must be a whole number, not '" + text + "'");
    }
    return value;
}

double parseNumber(const std::string& text, const std::string& what) {
    double value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        throw UsageError(what + " must be a number, not '" + text + "'");
    }
    return value;
}

int parseInRange(const std::string& text, const std::string& what, int low, int high) {
    const int value = parseInt(text, what);
    if (value < low || value > high) {
        throw UsageError(what + " must be between " + std::to_string(low) + " and " +
                         std::to_string(high) + ", not " + text);
    }
    return value;
}

double parsePositive(const std::string& text, const std::string& what, double high) {
    const double value = parseNumber(text, what);
    if (!(value > 0 && value <= high)) {
        throw UsageError(what + " must be above 0 and at most " + std::to_string(int(high)) +
                         ", not " + text);
    }
    return value;
}

// CLI11 says an option lacks its value, or a flag was given one, naming the option first
// ("--output: 1 required TEXT missing", "zlib was given a disallowed flag override").
std::string valueMismatch(const CLI::App& app, const std::string& message) {
    std::string name = message.substr(0, message.find_first_of(": "));
    if (!name.starts_with('-')) {
        name = "--" + name;
    }
    const CLI::Option* option = app.get_option_no_throw(name);
    if (!option) {
        return message;
    }
    return "option " + name +
           (option->get_expected_max() == 0 ? " takes no value" : " needs a value");
}

} // namespace

PageSelection PageSelection::parse(const std::string& text) {
    PageSelection selection;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        const std::string item = text.substr(start, comma - start);
        const std::string what = "page range '" + text + "'";
        if (item.empty()) {
            throw UsageError(what + " has an empty item");
        }
        PageInterval interval;
        const size_t dash = item.find('-');
        if (dash == std::string::npos) {
            interval.first = interval.last = parseInt(item, what);
        } else {
            const std::string from = item.substr(0, dash);
            const std::string to = item.substr(dash + 1);
            interval.first = from.empty() ? 1 : parseInt(from, what);
            interval.last = to.empty() ? 0 : parseInt(to, what);
        }
        if (interval.first < 1 || interval.last < 0 ||
            (interval.last != 0 && interval.last < interval.first)) {
            throw UsageError(what + " has an impossible item '" + item + "'");
        }
        selection.intervals_.push_back(interval);
        start = comma + 1;
    }
    return selection;
}

std::vector<int> PageSelection::resolve(int pageCount) const {
    if (intervals_.empty()) {
        std::vector<int> all(static_cast<size_t>(std::max(pageCount, 0)));
        for (int i = 0; i < pageCount; ++i) {
            all[static_cast<size_t>(i)] = i + 1;
        }
        return all;
    }
    std::set<int> pages;
    for (const auto& interval : intervals_) {
        const int last = interval.last == 0 ? pageCount : interval.last;
        if (interval.first > pageCount || last > pageCount) {
            throw Error("page " + std::to_string(std::max(interval.first, last)) +
                        " is out of range: the document has " + std::to_string(pageCount) +
                        (pageCount == 1 ? " page" : " pages"));
        }
        for (int page = interval.first; page <= last; ++page) {
            pages.insert(page);
        }
    }
    return {pages.begin(), pages.end()};
}

void OptionsParser::applySetting(Options& options, const std::string& setting) {
    const size_t equals = setting.find('=');
    const std::string name = setting.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : setting.substr(equals + 1);
    if (equals == std::string::npos || value.empty()) {
        throw UsageError("setting '" + setting + "' needs the form name=value");
    }
    if (name == "zoom") {
        options.zoom = parsePositive(value, "zoom", 2400);
    } else if (name == "oversample") {
        options.oversample = parsePositive(value, "oversample", 8);
        if (options.oversample < 1) {
            throw UsageError("oversample must be at least 1, not " + value);
        }
    } else if (name == "framerate") {
        options.frameRate = parsePositive(value, "framerate", 255);
    } else if (name == "jpegquality") {
        options.jpegQuality = parseInRange(value, "JPEG quality", 0, 100);
    } else if (name == "render") {
        if (value != "vector" && value != "bitmap") {
            throw UsageError("render must be vector or bitmap, not '" + value + "'");
        }
        options.render = value == "vector" ? Render::Vector : Render::Bitmap;
    } else {
        throw UsageError("unknown setting '" + name +
                         "' (known: render, zoom, oversample, framerate, jpegquality)");
    }
}

Options OptionsParser::parse(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> files;

    CLI::App app;
    app.set_help_flag(); // -h prints usage(), below
    app.allow_extras();  // unknown options are reported in our words, below
    // Each option takes effect where it stands, so a later one overrides an earlier one.
    const auto value = [&app](const char* names, std::function<void(const std::string&)> apply) {
        app.add_option_function<std::string>(names, std::move(apply))->trigger_on_parse();
    };
    const auto flag = [&app](const char* names, std::function<void()> apply) {
        app.add_flag_callback(names, std::move(apply))->trigger_on_parse()->disable_flag_override();
    };
    value("-o,--output", [&](const std::string& text) { options.output = text; });
    value("-p,--pages",
          [&](const std::string& text) { options.pages = PageSelection::parse(text); });
    value("-P,--password", [&](const std::string& text) { options.password = text; });
    value("-j,--jpegquality", [&](const std::string& text) {
        options.jpegQuality = parseInRange(text, "JPEG quality", 0, 100);
    });
    flag("-t,--stop", [&] { options.stopEveryPage = true; });
    // FileAttributes, the first tag of every movie, needs version 8.
    value("-T,--flashversion", [&](const std::string& text) {
        options.swfVersion = parseInRange(text, "SWF version", 8, 43);
    });
    flag("-z,--zlib", [&] { options.packing = Packing::Zlib; });
    flag("-u,--uncompressed", [&] { options.packing = Packing::None; });
    flag("-q,--quiet", [&] { options.verbosity = Verbosity::Quiet; });
    flag("-v,--verbose", [&] { options.verbosity = Verbosity::Verbose; });
    flag("-I,--info", [&] { options.infoOnly = true; });
    value("-s,--set", [&](const std::string& text) { applySetting(options, text); });
    flag("-h,--help", [&] { options.help = true; });
    app.add_option("file", files);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& error) {
        throw UsageError(valueMismatch(app, error.what()));
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    for (const std::string& extra : app.remaining()) {
        if (extra != "--") {
            // A group of short flags is reported by its first unknown letter.
            const bool isLong = extra.starts_with("--");
            throw UsageError("unknown option " +
                             (isLong ? extra.substr(0, extra.find('=')) : extra.substr(0, 2)));
        }
    }

    if (options.help) {
        return options;
    }
    if (files.empty()) {
        throw UsageError("no input PDF file given");
    }
    if (files.size() > 1) {
        throw UsageError("only one input PDF file can be given, found '" + files[0] + "' and '" +
                         files[1] + "'");
    }
    options.input = files[0];
    if (options.output.find('%') != std::string::npos) {
        throw UsageError("one movie per page (a '%' in the output name) is not supported");
    }
    if (options.output.empty() && !options.infoOnly) {
        const std::string& in = options.input;
        const bool pdfSuffix = in.size() > 4 && (in.ends_with(".pdf") || in.ends_with(".PDF"));
        options.output = (pdfSuffix ? in.substr(0, in.size() - 4) : in) + ".swf";
    }
    return options;
}

std::string OptionsParser::usage() {
    return "Usage: pdf2swf [options] file.pdf [-o file.swf]\n"
           "Converts a PDF file to a SWF movie, one frame per page.\n"
           "\n"
           "  -o, --output FILE        write the movie to FILE (default: the input name with "
           ".swf)\n"
           "  -p, --pages RANGE        convert only these pages, e.g. 1-3,5 or 4-\n"
           "  -P, --password PASSWORD  password of an encrypted PDF\n"
           "  -j, --jpegquality Q      JPEG quality of the bitmaps, 0-100 (default 85)\n"
           "  -t, --stop               stop the movie at every page\n"
           "  -T, --flashversion N     SWF version, 8-43 (default 13, Flash Player 11 on)\n"
           "  -z, --zlib               compress with zlib (CWS), which players of any version\n"
           "                           read, instead of LZMA\n"
           "  -u, --uncompressed       write the movie uncompressed (FWS)\n"
           "  -q, --quiet              print only errors, no progress lines\n"
           "  -v, --verbose            also describe each page on standard error\n"
           "  -I, --info               print 'page=N width=W height=H' per page, convert nothing\n"
           "  -s, --set NAME=VALUE     one of the settings below\n"
           "  -h, --help               print this help\n"
           "\n"
           "Settings (-s NAME=VALUE):\n"
           "  render=vector            pages as shapes, text and images (the default); what\n"
           "                           SWF cannot show (a blend mode, soft mask, mesh\n"
           "                           shading or tiling pattern) becomes a bitmap of that\n"
           "                           element alone, in its place\n"
           "  render=bitmap            every page as a bitmap\n"
           "  zoom=DPI                 stage resolution (default 72)\n"
           "  oversample=F             bitmap resolution as a multiple of the stage\n"
           "                           resolution (default 2)\n"
           "  framerate=FPS            pages per second (default 0.25); page 1 shows at once\n"
           "  jpegquality=Q            same as -j\n"
           "\n"
           "Movies are compressed: with LZMA (ZWS) from SWF version 13 on, with zlib (CWS)\n"
           "below it.\n"
           "\n"
           "Progress: unless -q is given, each finished page prints one line on standard\n"
           "output, \"page N of M\": N pages of the M selected are done. Every other message\n"
           "goes to standard error.\n"
           "\n"
           "Reading: once the movie has the focus (a click on it), Right, Down and Page Down\n"
           "go to the next page, Left, Up and Page Up to the one before, Home to the first\n"
           "and End to the last; a page turned by hand pauses the pages, and Space pauses\n"
           "and resumes them.\n"
           "\n"
           "Exit status:\n"
           "  0  the movie was written\n"
           "  1  wrong command line (the usage is printed)\n"
           "  2  the conversion failed for a reason not listed below\n"
           "  3  the input file does not exist\n"
           "  4  the input file cannot be read\n"
           "  5  the input is not a regular file (a folder, a pipe, a device)\n"
           "  6  the input file is empty\n"
           "  7  the input is damaged or not a PDF file\n"
           "  8  the input is encrypted, and no right password was given\n"
           "  9  the output cannot be written\n"
           "  10 the output would be the input file itself\n"
           "  After a failure nothing is left behind. Ended by SIGINT, SIGTERM or SIGHUP, it\n"
           "  removes its unfinished movie and ends by that signal; on Linux the unfinished\n"
           "  movie has no name until it is complete, so even SIGKILL leaves nothing.\n";
}

} // namespace pdf2swf
