/*
 * Zemvora report library: the C interface for host applications.
 *
 * The records below are shared with the host as plain memory and keep their
 * byte layout exactly (packed, offsets checked at compile time). Texts are
 * zero-terminated UTF-8 in fixed-size fields. Every export runs on the host's
 * user-interface thread.
 */
#ifndef ZEMVORA_H
#define ZEMVORA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZEMV_BUILDING_LIBRARY)
#define ZEMV_API __attribute__((visibility("default")))
#else
#define ZEMV_API
#endif

#include "zemvora_version.h"

/* Results of the exports. */
#define ZEMV_OK 0
#define ZEMV_INIT_FAILED (-3)
/* Further results of the report exports (never returned by Zemv_Init). */
#define ZEMV_ERR_NOT_INITIALISED (-2) /* no data source: Zemv_Init not called, or closed */
#define ZEMV_ERR_ARGUMENT (-4)        /* missing or unusable argument (name, format, file) */
#define ZEMV_ERR_REPORT (-5)          /* the report definition or its view cannot be used */
#define ZEMV_ERR_DATA (-6)            /* the search failed (database, conditions, parameters) */
#define ZEMV_ERR_EXPORT (-7)          /* preparing or writing the file failed */

/* Database kinds for ZemvInitInfo.dbKind. 1 and 2 are the classic kinds;
 * any other value below 100 selects ZEMV_DBTYPE_SYBASE. 100 + a database type
 * code selects that type directly. */
#define ZEMV_DBKIND_SYBASE 1
#define ZEMV_DBKIND_ACCESS 2
#define ZEMV_DBKIND_DIRECT 100
#define ZEMV_DBKIND_MSSQL (ZEMV_DBKIND_DIRECT + 0)
#define ZEMV_DBKIND_ADVANTAGE (ZEMV_DBKIND_DIRECT + 1)
#define ZEMV_DBKIND_PERVASIVE (ZEMV_DBKIND_DIRECT + 2)
#define ZEMV_DBKIND_MYSQL (ZEMV_DBKIND_DIRECT + 3)
#define ZEMV_DBKIND_ACCESS_DIRECT (ZEMV_DBKIND_DIRECT + 4)
#define ZEMV_DBKIND_SYBASE_DIRECT (ZEMV_DBKIND_DIRECT + 5)
#define ZEMV_DBKIND_SQLITE (ZEMV_DBKIND_DIRECT + 6)
#define ZEMV_DBKIND_POSTGRESQL (ZEMV_DBKIND_DIRECT + 7)

/* Database type codes (the SQL dialect the library writes). */
#define ZEMV_DBTYPE_MSSQL 0
#define ZEMV_DBTYPE_ADVANTAGE 1
#define ZEMV_DBTYPE_PERVASIVE 2
#define ZEMV_DBTYPE_MYSQL 3
#define ZEMV_DBTYPE_ACCESS 4
#define ZEMV_DBTYPE_SYBASE 5
#define ZEMV_DBTYPE_SQLITE 6
#define ZEMV_DBTYPE_POSTGRESQL 7

#pragma pack(push, 1)

/* Filled by the host and passed to Zemv_Init; the library writes the two
 * out fields. */
typedef struct ZemvInitInfo {
    char alias[100];          /*   0 in: data-source alias */
    char userName[100];       /* 100 in: login user */
    char password[100];       /* 200 in: login password */
    char serverDatabase[100]; /* 300 in: database inside the server, may be empty */
    char reserved[100];       /* 400 in: not used */
    char baseFolder[100];     /* 500 in: base folder, no trailing separator */
    int32_t dbKind;           /* 600 in: ZEMV_DBKIND_* */
    int32_t initMarker;       /* 604 out: always 100 after Zemv_Init */
    uint8_t opened;           /* 608 out: 1 opened, 0 failed to open */
} ZemvInitInfo;

/* Shared e-mail and page defaults; one block for the library's life. */
typedef struct ZemvDefaults {
    char mailFrom[512];    /*    0 */
    char mailTo[512];      /*  512 */
    char mailCC[512];      /* 1024 */
    char mailBCC[512];     /* 1536 */
    char mailSubject[512]; /* 2048; report windows also write their title here */
    double marginLeft;     /* 2560 DC report page margins, millimetres */
    double marginRight;    /* 2568 */
    double marginTop;      /* 2576 */
    double marginBottom;   /* 2584 */
    double scale;          /* 2592 page scale factor, 1.0 at load */
} ZemvDefaults;

/* Recomputed by Zemv_GetPageInfo from the current DC report. */
typedef struct ZemvPageInfo {
    int32_t pixelsPerInch; /* 96 x scale, rounded */
    int32_t pageWidth;     /* last page of the DC report layout, pixels at 96 per inch */
    int32_t pageHeight;
} ZemvPageInfo;

#pragma pack(pop)

/* The "device context" a DC report hands to the host's page callback: a
 * 32-bit 0xAARRGGBB pixel buffer with premultiplied alpha the host draws page
 * n into (wrap it with cairo_image_surface_create_for_data and
 * CAIRO_FORMAT_ARGB32, or QImage with Format_ARGB32_Premultiplied). Each page
 * gets a fresh buffer, cleared to opaque white, valid only during the call;
 * its size is the page's printable area times the defaults block's scale
 * (1632 x 2112 for a portrait page at scale 2 without margins). */
#define ZEMV_PIXEL_ARGB32 1
typedef struct ZemvDrawSurface {
    uint8_t *pixels;
    int32_t width;
    int32_t height;
    int32_t bytesPerLine;
    int32_t pixelFormat; /* ZEMV_PIXEL_ARGB32 */
} ZemvDrawSurface;

/* Host callbacks. */
typedef int (*ZemvDrillDownCB)(const char *first, const char *second, int kind);
typedef int (*ZemvEMailAddrLookupCB)(int which);
typedef uint8_t (*ZemvPageDrawCB)(ZemvDrawSurface *dc, int pageNumber);

ZEMV_API int Zemv_Init(ZemvInitInfo *info);
ZEMV_API int Zemv_Close(void);
ZEMV_API int Zemv_SetDrillDownCB(ZemvDrillDownCB cb);
ZEMV_API int Zemv_SetEMailAddrLookupCB(ZemvEMailAddrLookupCB cb);
/* Every report name (as Zemv_DeleteReport and Zemv_RunReport take them),
 * sorted, each followed by a carriage return and a line feed, copied into
 * buffer: at most bufferSize bytes, the rest of the buffer filled with zero
 * bytes. Returns 0, or the engine status when it is not 0.
 * A list of bufferSize bytes or more is cut at bufferSize bytes and is NOT
 * zero-terminated; the text after the last CR LF is then part of a name.
 * A host detects the cut by buffer[bufferSize - 1] != 0 (a list that fits
 * always leaves that byte zero), and Zemv_GetLastError then says how large
 * a buffer holds the whole list (it is empty when the list fits). */
ZEMV_API int Zemv_GetReportNames(char *buffer, int bufferSize);
/* Moves reportName.rpt to reportName.bak (replacing an older backup).
 * Returns the engine status when it is not 0, else 0 even when the files
 * could not be moved (a missing report, a name outside the reports folder);
 * Zemv_GetLastError then gives the reason (empty after a move). */
ZEMV_API int Zemv_DeleteReport(const char *reportName);
/* DC reports: pages the host draws. Opens a report window in DC mode for
 * reportFile (a name relative to the reports folder, as passed, no extension
 * added) on a Letter page in the asked orientation with the defaults block's
 * margins, and calls pageDraw for page 1, 2, ... until it returns 0 (that
 * page is the last one; at most 10,000 pages, fewer when their pictures
 * would need more than 4 GB). Returns 0 when the window was opened, 1 when it
 * was not: the library is not initialised, pageDraw is null, the name is
 * empty or leaves the reports folder, the defaults block's scale is not a
 * number above 0 and at most 8, a margin is negative or the margins leave no
 * room on the page, or the call comes from inside a page callback;
 * Zemv_GetLastError says why. A second call while a DC report window is open
 * opens another window, which becomes the current one. */
ZEMV_API uint8_t Zemv_StartDCReport(ZemvPageDrawCB pageDraw, const char *reportFile, uint8_t landscape);
/* Null until a DC report has been started since the library was loaded;
 * afterwards the page of the last one started at the defaults block's scale:
 * 96 x scale, and the page's width and height in pixels at that resolution
 * (192, 1632, 2112 for portrait at scale 2). Kept after its window closed. */
ZEMV_API ZemvPageInfo *Zemv_GetPageInfo(void);
ZEMV_API uint8_t Zemv_SetDefaults(const ZemvDefaults *defaults);
ZEMV_API ZemvDefaults *Zemv_GetDefaults(void);

/* Report windows. Each call opens a modeless report window and returns at
 * once; while the engine status is not 0 it returns that status and opens
 * nothing. ZEMV_ERR_NOT_INITIALISED: no data source (before Zemv_Init or
 * after Zemv_Close). hostParams is comma text of Name=Value items that
 * replace the saved conditions or fill the custom query's parameters.
 * Docking: a Qt host whose main window (QMainWindow) carries the dynamic
 * property "zemvDockHost" set to true takes report windows whose Allow Dock
 * button is down as dock widgets the user can drag into its dock areas. */
ZEMV_API int Zemv_RunReport(const char *reportName, const char *hostParams);
ZEMV_API int Zemv_EditReport(const char *reportName);
ZEMV_API int Zemv_NewReport(const char *reportName);

/* The report navigator: the tree of folders and reports of the reports
 * folder. Made on the first call and kept for the life of the library; each
 * call rebuilds its tree and shows it (closing only hides it). The same
 * statuses as the report windows. A dock host (see above) takes it as a
 * dock widget. */
ZEMV_API int Zemv_OpenNavigator(void);

/* For hosts without a Qt or GLib event loop of their own: handles the pending
 * events of the library's windows and returns how many report windows are
 * visible. Call it regularly (every 10 to 50 ms) while windows are open. */
ZEMV_API int Zemv_ProcessEvents(void);

/* Runs a report without a window (servers): searches with the host
 * parameters, prepares the report's view and writes it in one format
 * ("pdf", "html", "csv", "txt", "rtf", "xml", "png", "jpg"; empty: from the
 * file's extension) to outFile. Page images are one file per page, the page
 * number after a "-" (out.png gives out-1.png, out-2.png, ...). Nothing asks
 * the user: a custom query parameter must come from hostParams.
 * Returns 0, the engine status when it is not 0, or one of the ZEMV_ERR_
 * codes; Zemv_GetLastError then gives the reason. A failed run leaves no
 * file behind. */
ZEMV_API int Zemv_RunReportToFile(const char *reportName, const char *hostParams, const char *format,
                                  const char *outFile);

/* The DC report of Zemv_StartDCReport without a window: the host's pages
 * prepared and written in one format as Zemv_RunReportToFile writes them
 * ("pdf", "png", ...; empty: from the file's extension). Returns 0, the
 * engine status, or a ZEMV_ERR_ code with the reason in Zemv_GetLastError;
 * after a success that text is empty unless the page limit cut the report. */
ZEMV_API int Zemv_RunDCReportToFile(ZemvPageDrawCB pageDraw, const char *reportFile, uint8_t landscape,
                                    const char *format, const char *outFile);

/* The reason of the last failed export called on this thread (Zemv_Init,
 * Zemv_GetReportNames, Zemv_DeleteReport, Zemv_RunReport, Zemv_EditReport,
 * Zemv_NewReport, Zemv_RunReportToFile, Zemv_StartDCReport,
 * Zemv_RunDCReportToFile) as UTF-8, always zero-terminated and
 * cut to bufferSize - 1 bytes; the empty text after one of them succeeds
 * (for Zemv_DeleteReport: moves the files; for Zemv_GetReportNames:
 * fills the buffer without a cut).
 * Returns the full length of the text in bytes. */
ZEMV_API int Zemv_GetLastError(char *buffer, int bufferSize);

#ifdef __cplusplus
}
#endif

/* The layout is part of the contract (GCC and Clang accept this in C99 too). */
#if defined(__cplusplus)
#define ZEMV_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define ZEMV_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
ZEMV_STATIC_ASSERT(sizeof(ZemvInitInfo) == 609, "ZemvInitInfo layout");
ZEMV_STATIC_ASSERT(offsetof(ZemvInitInfo, dbKind) == 600, "ZemvInitInfo.dbKind");
ZEMV_STATIC_ASSERT(offsetof(ZemvInitInfo, opened) == 608, "ZemvInitInfo.opened");
ZEMV_STATIC_ASSERT(sizeof(ZemvDefaults) == 2600, "ZemvDefaults layout");
ZEMV_STATIC_ASSERT(offsetof(ZemvDefaults, scale) == 2592, "ZemvDefaults.scale");
ZEMV_STATIC_ASSERT(sizeof(ZemvPageInfo) == 12, "ZemvPageInfo layout");

#endif /* ZEMVORA_H */
