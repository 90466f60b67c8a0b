/*
 * Turns the command line into an Options value: OptionsParser::parse walks the arguments, looks
 * each flag up in the kOptions table and hands its value to one switch that fills the matching
 * field, with -s values routed to applySetting as name=value pairs. Page lists are parsed here
 * into PageSelection intervals, and resolve turns them into page numbers once the document's page
 * count is known. Bad command-line input ends in UsageError, while resolve, which runs against a
 * real document, throws Error. The numeric helpers read with std::from_chars, so no locale,
 * leading space or '+' sign is accepted.
 */
#include "options.h"

#include "error.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace pdf2swf {

namespace {

// Accepts only a complete base-10 integer: "12" gives 12, while "12x" stops early so ptr misses
// end, and a value beyond int range sets ec; both are rejected with the same message.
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

// Bounds are inclusive: with 0 and 100, "100" passes and "101" throws.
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
    // Written as a negated conjunction so that a NaN, for which both comparisons are false, is
    // rejected too; 0 and anything above high fail, high itself passes.
    if (!(value > 0 && value <= high)) {
        throw UsageError(what + " must be above 0 and at most " + std::to_string(int(high)) +
                         ", not " + text);
    }
    return value;
}

// One tag per option, so apply can switch on it whichever spelling, short or long, was used.
enum class Opt {
    Output,
    Pages,
    Password,
    Quality,
    Stop,
    Version,
    Zlib,
    Quiet,
    Verbose,
    Info,
    Set,
    Help
};

// takesValue decides whether the parser consumes a value for the option or rejects one given to
// it.
struct OptionInfo {
    char shortName;
    const char* longName;
    Opt opt;
    bool takesValue;
};

// Short names are case-sensitive, so -p (pages) and -P (password), -t and -T are different
// options; both lookups scan this table in order and return null for an unknown name.
constexpr OptionInfo kOptions[] = {
    {'o', "output", Opt::Output, true},     {'p', "pages", Opt::Pages, true},
    {'P', "password", Opt::Password, true}, {'j', "jpegquality", Opt::Quality, true},
    {'t', "stop", Opt::Stop, false},        {'T', "flashversion", Opt::Version, true},
    {'z', "zlib", Opt::Zlib, false},        {'q', "quiet", Opt::Quiet, false},
    {'v', "verbose", Opt::Verbose, false},  {'I', "info", Opt::Info, false},
    {'s', "set", Opt::Set, true},           {'h', "help", Opt::Help, false},
};

const OptionInfo* findShort(char name) {
    for (const auto& info : kOptions) {
        if (info.shortName == name) {
            return &info;
        }
    }
    return nullptr;
}

const OptionInfo* findLong(const std::string& name) {
    for (const auto& info : kOptions) {
        if (name == info.longName) {
            return &info;
        }
    }
    return nullptr;
}

} // namespace

// Splits on commas and parses each item alone: "N" is one page, "A-B" a range, a missing A read as
// 1 and a missing B stored as 0, meaning the last page. For "1-3,5,8-" the intervals are {1,3},
// {5,5} and {8,0}.
PageSelection PageSelection::parse(const std::string& text) {
    PageSelection selection;
    size_t start = 0;
    // Using <= lets the loop visit the text after the last comma even when it is empty, so "" and
    // "1," reach the empty-item check and throw instead of being skipped.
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
        // Only the first dash splits, so "1--3" reads the upper bound as -3 and fails the check
        // below, while "-" alone selects every page.
        const size_t dash = item.find('-');
        if (dash == std::string::npos) {
            interval.first = interval.last = parseInt(item, what);
        } else {
            const std::string from = item.substr(0, dash);
            const std::string to = item.substr(dash + 1);
            interval.first = from.empty() ? 1 : parseInt(from, what);
            interval.last = to.empty() ? 0 : parseInt(to, what);
        }
        // Pages count from 1 and a closed range may not run backwards: "0" and "5-3" throw, "3-3"
        // is one page, and "2-0" equals "2-" since 0 marks the end.
        if (interval.first < 1 || interval.last < 0 ||
            (interval.last != 0 && interval.last < interval.first)) {
            throw UsageError(what + " has an impossible item '" + item + "'");
        }
        selection.intervals_.push_back(interval);
        start = comma + 1;
    }
    return selection;
}

// Open ends become pageCount here, and the std::set sorts the pages and drops repeats: "3,1-2,2"
// on a 5-page document gives 1, 2, 3.
std::vector<int> PageSelection::resolve(int pageCount) const {
    // No intervals is the default selection: pages 1 to pageCount, or an empty list when the count
    // is zero or negative.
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
        // One bad interval fails the whole selection. The message names the larger bound: "2-7" on
        // a 5-page document reports page 7, and "-" on a document of 0 pages reports page 1, since
        // its start exceeds the count.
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

// Splits at the first '=' only, so a value may itself contain '='; "zoom" and "zoom=" both throw,
// and "=5" reaches the unknown-setting branch with an empty name.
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
        // parsePositive caps oversample at 8 and this adds a floor, so the accepted range is 1 to
        // 8 inclusive; 0.5 passes the first check and fails here.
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

// Reads the arguments left to right, each option overwriting its field, so "-q -v" ends Verbose
// and the last -o wins. Non-options are collected as input files, and the file checks and the
// default output name come only after the loop.
Options OptionsParser::parse(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> files;
    bool onlyFiles = false;

    auto apply = [&options](const OptionInfo& info, const std::string& value) {
        switch (info.opt) {
        case Opt::Output:
            options.output = value;
            break;
        case Opt::Pages:
            options.pages = PageSelection::parse(value);
            break;
        case Opt::Password:
            options.password = value;
            break;
        case Opt::Quality:
            options.jpegQuality = parseInRange(value, "JPEG quality", 0, 100);
            break;
        case Opt::Stop:
            options.stopEveryPage = true;
            break;
        case Opt::Version:
            // FileAttributes, the first tag of every movie, needs version 8.
            options.swfVersion = parseInRange(value, "SWF version", 8, 43);
            break;
        case Opt::Zlib:
            options.compress = true;
            break;
        case Opt::Quiet:
            options.verbosity = Verbosity::Quiet;
            break;
        case Opt::Verbose:
            options.verbosity = Verbosity::Verbose;
            break;
        case Opt::Info:
            options.infoOnly = true;
            break;
        case Opt::Set:
            applySetting(options, value);
            break;
        case Opt::Help:
            options.help = true;
            break;
        }
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the following argument even if it starts with '-', so "-o -q" names the output
        // "-q"; it advances i through the reference capture, making the loop skip the consumed
        // argument.
        auto nextValue = [&](const std::string& shown) -> std::string {
            if (i + 1 >= args.size()) {
                throw UsageError("option " + shown + " needs a value");
            }
            return args[++i];
        };

        // A lone "-" or any word not starting with '-' is a file, and after "--" every argument
        // is, which lets a file name begin with '-'.
        if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg.starts_with("--")) {
            // The value comes after '=' or as the next argument, so "--pages=2-4" and "--pages
            // 2-4" are equal; "--output=" sets an empty output, which the default below replaces
            // unless --info is given.
            const size_t equals = arg.find('=');
            const std::string name =
                arg.substr(2, equals == std::string::npos ? arg.npos : equals - 2);
            const OptionInfo* info = findLong(name);
            if (!info) {
                throw UsageError("unknown option --" + name);
            }
            if (!info->takesValue && equals != std::string::npos) {
                throw UsageError("option --" + name + " takes no value");
            }
            apply(*info, !info->takesValue             ? std::string()
                         : equals != std::string::npos ? arg.substr(equals + 1)
                                                       : nextValue("--" + name));
        } else {
            // Short flags may be grouped ("-qz"); a value-taking option ends the group.
            for (size_t pos = 1; pos < arg.size(); ++pos) {
                const OptionInfo* info = findShort(arg[pos]);
                if (!info) {
                    throw UsageError(std::string("unknown option -") + arg[pos]);
                }
                // The rest of the group becomes the value when there is any, so "-j90" and "-qj
                // 90" both set quality 90; the break keeps letters of a value from being read as
                // flags.
                if (info->takesValue) {
                    const std::string shown = std::string("-") + arg[pos];
                    apply(*info, pos + 1 < arg.size() ? arg.substr(pos + 1) : nextValue(shown));
                    break;
                }
                apply(*info, {});
            }
        }
    }

    // Help skips the file checks, so "pdf2swf -h" works without an input, though errors raised
    // while reading the arguments above still come first.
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
    // In info mode no movie is written, so the output stays empty. The suffix is dropped only when
    // something precedes it: "book.pdf" gives "book.swf", ".pdf" gives ".pdf.swf", and "book.Pdf"
    // gives "book.Pdf.swf".
    if (options.output.empty() && !options.infoOnly) {
        const std::string& in = options.input;
        const bool pdfSuffix = in.size() > 4 && (in.ends_with(".pdf") || in.ends_with(".PDF"));
        options.output = (pdfSuffix ? in.substr(0, in.size() - 4) : in) + ".swf";
    }
    return options;
}

// Static help text; main prints it on stdout for -h and on stderr after a usage error.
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
           "  -T, --flashversion N     SWF version, 8-43 (default 10)\n"
           "  -z, --zlib               compress the movie with zlib (CWS)\n"
           "  -q, --quiet              print only errors, no progress lines\n"
           "  -v, --verbose            also describe each page on standard error\n"
           "  -I, --info               print 'page=N width=W height=H' per page, convert nothing\n"
           "  -s, --set NAME=VALUE     settings:\n"
           "                             render=vector   pages as shapes, text and images (the\n"
           "                                             default); a page with what SWF\n"
           "                                             cannot show (blend modes, soft\n"
           "                                             masks, mesh shadings) becomes a\n"
           "                                             bitmap\n"
           "                             render=bitmap   every page as a bitmap\n"
           "                             zoom=DPI        stage resolution (default 72)\n"
           "                             oversample=F    bitmap resolution as a multiple of the\n"
           "                                             stage resolution (default 2)\n"
           "                             framerate=FPS   pages per second (default 0.25);\n"
           "                                             page 1 shows at once\n"
           "                             jpegquality=Q   same as -j\n"
           "  -h, --help               print this help\n"
           "\n"
           "Progress: unless -q is given, each finished page prints one line on standard\n"
           "output, \"page N of M\": N pages of the M selected are done. Every other message\n"
           "goes to standard error.\n"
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
