#pragma once

#include <string>
#include <vector>

namespace pdf2swf {

// Selected pages as inclusive 1-based intervals; `last == 0` means "to the end".
struct PageInterval {
    int first = 1;
    int last = 0;
};

class PageSelection {
public:
    // All pages.
    PageSelection() = default;
    // Parses "1-3,5,8-" style lists; throws UsageError on a malformed list.
    static PageSelection parse(const std::string& text);

    // The selected page numbers of a document with `pageCount` pages, ascending, each once.
    // Throws Error when the selection names a page the document does not have.
    std::vector<int> resolve(int pageCount) const;

private:
    std::vector<PageInterval> intervals_;
};

enum class Verbosity { Quiet, Normal, Verbose };

// How the movie is compressed: as well as its SWF version lets players read (LZMA from
// version 13 on, zlib before), with zlib whatever the version, or not at all.
enum class Packing { Best, Zlib, None };

// Pages as shapes (falling back to a bitmap page where they cannot be), or all as bitmaps.
enum class Render { Vector, Bitmap };

struct Options {
    std::string input;
    std::string output;
    std::string password;
    PageSelection pages;
    int jpegQuality = 85;
    bool stopEveryPage = false;
    int swfVersion = 13;
    Packing packing = Packing::Best;
    bool infoOnly = false;
    bool help = false;
    Verbosity verbosity = Verbosity::Normal;
    double zoom = 72.0;      // stage resolution in dpi
    double oversample = 2.0; // bitmap resolution relative to the stage
    double frameRate = 0.25;
    Render render = Render::Vector;
};

class OptionsParser {
public:
    // Throws UsageError for anything it does not understand.
    static Options parse(const std::vector<std::string>& args);
    static std::string usage();

private:
    static void applySetting(Options& options, const std::string& setting);
};

} // namespace pdf2swf
