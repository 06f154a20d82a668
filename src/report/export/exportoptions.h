#pragma once

#include <QString>

namespace Zemv {

// Options of the text exporters, free of widgets: the options dialogs edit
// them, headless exports (command line, mail attachments) use the defaults.
// The defaults are the settings the report window's Export offers.

// Character encoding of the CSV and plain-text files. UTF-8 is the system's
// 8-bit code page on this platform; Windows-1252 serves recipients on the old
// platform (characters it lacks become '?').
enum class TextEncoding { Utf8, Utf8WithBom, Windows1252 };

// Page headers and footers (and column headers and footers) on every page, or
// only once (header on the first page, footer on the last), or not at all.
enum class HeaderFooterMode { EveryPage, Once, None };

struct CsvExportOptions {
    QString separator = QStringLiteral(",");
    TextEncoding encoding = TextEncoding::Utf8;
    bool quoteAll = false;
    HeaderFooterMode headersFooters = HeaderFooterMode::EveryPage;
};

struct TextExportOptions {
    TextEncoding encoding = TextEncoding::Utf8;
    bool frames = false;     // frames of text objects drawn with - | +
    bool emptyLines = false; // vertical gaps kept as blank lines
    bool pageBreaks = true;  // a form feed between pages
    HeaderFooterMode headersFooters = HeaderFooterMode::EveryPage;
};

struct RtfExportOptions {
    bool pictures = true;
    bool pageBreaks = true; // every prepared page starts a new page
    // Headers and footers are written as ordinary text where they stand on the
    // page, which keeps the page looking as on screen.
    HeaderFooterMode headersFooters = HeaderFooterMode::EveryPage;
};

struct XmlExportOptions {
    bool pageBackground = true; // cell fill colours and the page's overlay texts
    bool emptyLines = true;     // vertical gaps kept as empty rows
    bool sheetPerPage = false;  // one worksheet per page instead of one for all
    HeaderFooterMode headersFooters = HeaderFooterMode::EveryPage;
};

struct HtmlExportOptions {
    enum Layout {
        Positioned, // every object where it stands on the page (browsers)
        Tables      // rows and cells (mail clients that ignore positions)
    };
    Layout layout = Positioned;
    bool fixedWidth = true;      // pages keep their paper width
    bool pageBackground = false; // the page's overlay band (watermarks)
    bool centered = false;
    bool emptyLines = true;      // blank lines inside texts and gaps kept
    bool pictures = true;        // pictures as JPEG files beside the page
    int jpegQuality = 90;
};

} // namespace Zemv
