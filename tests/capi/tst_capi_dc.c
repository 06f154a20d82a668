/* DC reports through the C interface, as a C99 host loads them: a page
 * callback that writes the page number in pixels, the pages it gets, what
 * the exported PDF shows of them, the page information before and after,
 * and the inputs refused. */
#include "zemvora.h"

#include "capitest.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int (*InitFn)(ZemvInitInfo *);
typedef uint8_t (*StartFn)(ZemvPageDrawCB, const char *, uint8_t);
typedef ZemvPageInfo *(*PageInfoFn)(void);
typedef ZemvDefaults *(*DefaultsFn)(void);
typedef int (*VoidFn)(void);
typedef int (*RunDCFn)(ZemvPageDrawCB, const char *, uint8_t, const char *, const char *);
typedef int (*ErrorFn)(char *, int);

static InitFn pInit;
static StartFn pStart;
static PageInfoFn pPageInfo;
static DefaultsFn pDefaults;
static VoidFn pEvents;
static RunDCFn pRunDC;
static ErrorFn pError;

static char root[256];

/* --- the host's page callback ------------------------------------------ */

static int lastPage = 3;        /* the page whose call answers 0 */
static int calls = 0;
static int pagesSeen[64];
static int surfaceWidth, surfaceHeight, surfaceStride, surfaceFormat;
static int everyPageWhite = 1;  /* each surface arrived cleared to opaque white */
static int infoInCallback = 0;  /* Zemv_GetPageInfo answered inside the call */
static int nestedStart = -1;    /* result of a start from inside the call */
static int tryNestedStart = 0;

/* The colour page n is painted with, 0xAARRGGBB. */
static uint32_t pageColour(int n)
{
    return 0xff000000u | (uint32_t)((40 + n * 60) % 256) << 16 | (uint32_t)((200 - n * 45) & 0xff) << 8
           | (uint32_t)((30 + n * 70) % 256);
}

/* The page number in pixels: the page colour everywhere, and n black
 * squares in a row across the top tenth of the page. */
static void paintNumber(ZemvDrawSurface *s, int n)
{
    for (int y = 0; y < s->height; ++y) {
        uint32_t *line = (uint32_t *)(s->pixels + (size_t)y * (size_t)s->bytesPerLine);
        for (int x = 0; x < s->width; ++x) {
            int cell = x * 10 / s->width;
            int inSquare = y >= s->height / 30 && y < s->height / 10 && cell < n
                           && x % (s->width / 10) >= s->width / 60 && x % (s->width / 10) < s->width / 10 - s->width / 60;
            line[x] = inSquare ? 0xff000000u : pageColour(n);
        }
    }
}

static uint8_t drawPage(ZemvDrawSurface *s, int pageNumber)
{
    if (calls < 64)
        pagesSeen[calls] = pageNumber;
    ++calls;
    surfaceWidth = s->width;
    surfaceHeight = s->height;
    surfaceStride = s->bytesPerLine;
    surfaceFormat = s->pixelFormat;
    for (int y = 0; y < s->height; y += 53) {
        const uint32_t *line = (const uint32_t *)(s->pixels + (size_t)y * (size_t)s->bytesPerLine);
        for (int x = 0; x < s->width; x += 47)
            everyPageWhite = everyPageWhite && line[x] == 0xffffffffu;
    }
    infoInCallback = pPageInfo() != NULL;
    if (tryNestedStart)
        nestedStart = pStart(drawPage, "Nested", 0);
    paintNumber(s, pageNumber);
    return pageNumber == lastPage ? 0 : 1;
}

static uint8_t neverLast(ZemvDrawSurface *s, int pageNumber)
{
    (void)s;
    (void)pageNumber;
    ++calls;
    return 1;
}

static void resetCalls(void)
{
    calls = 0;
    memset(pagesSeen, 0, sizeof pagesSeen);
    everyPageWhite = 1;
    surfaceWidth = surfaceHeight = surfaceStride = surfaceFormat = 0;
}

/* --- helpers ------------------------------------------------------------ */

static const char *lastError(void)
{
    static char text[2048];
    pError(text, (int)sizeof text);
    return text;
}

static int pageInfoIs(int ppi, int width, int height)
{
    const ZemvPageInfo *info = pPageInfo();
    if (!info)
        return 0;
    if (info->pixelsPerInch != ppi || info->pageWidth != width || info->pageHeight != height)
        fprintf(stderr, "page info %d %d %d, expected %d %d %d\n", info->pixelsPerInch, info->pageWidth,
                info->pageHeight, ppi, width, height);
    return info->pixelsPerInch == ppi && info->pageWidth == width && info->pageHeight == height;
}

/* A binary PPM (P6) as pdftoppm writes it. */
typedef struct {
    int width, height;
    unsigned char *rgb;
} Ppm;

static int readPpm(const char *path, Ppm *out)
{
    FILE *f = fopen(path, "rb");
    int maxval = 0;
    out->rgb = NULL;
    if (!f)
        return 0;
    if (fscanf(f, "P6 %d %d %d", &out->width, &out->height, &maxval) != 3 || maxval != 255) {
        fclose(f);
        return 0;
    }
    fgetc(f);
    size_t size = (size_t)out->width * (size_t)out->height * 3;
    out->rgb = malloc(size);
    int ok = out->rgb && fread(out->rgb, 1, size, f) == size;
    fclose(f);
    return ok;
}

static uint32_t ppmPixel(const Ppm *p, int x, int y)
{
    const unsigned char *c = p->rgb + ((size_t)y * (size_t)p->width + (size_t)x) * 3;
    return 0xff000000u | (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
}

static int near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int d = (int)((a >> shift) & 0xff) - (int)((b >> shift) & 0xff);
        if (d < -12 || d > 12)
            return 0;
    }
    return 1;
}

/* The number a rendered page shows: its black squares along the top. */
static int squaresOn(const Ppm *p)
{
    int n = 0;
    for (int cell = 0; cell < 10; ++cell) {
        int x = cell * p->width / 10 + p->width / 20;
        if (near(ppmPixel(p, x, p->height * 2 / 30), 0xff000000u))
            ++n;
    }
    return n;
}

/* --- the checks ----------------------------------------------------------- */

static void checkBeforeInit(void)
{
    CHECK(pPageInfo() == NULL);
    resetCalls();
    CHECK(pStart(drawPage, "Planner", 0) == 1);
    CHECK(calls == 0);
    CHECK(pPageInfo() == NULL);
    CHECK(pEvents() == 0);
}

static void checkRefused(void)
{
    ZemvDefaults *d = pDefaults();
    resetCalls();
    CHECK(pStart(NULL, "Planner", 0) == 1);
    CHECK(strstr(lastError(), "callback") != NULL);
    CHECK(pStart(drawPage, NULL, 0) == 1);
    CHECK(pStart(drawPage, "", 0) == 1);
    CHECK(pStart(drawPage, "..\\..\\etc\\Planner", 0) == 1);
    CHECK(strlen(lastError()) > 0);
    CHECK(pStart(drawPage, "/etc/Planner", 0) == 1);

    const double badScales[] = {0.0, -1.0, NAN, INFINITY, 1000.0};
    for (size_t i = 0; i < sizeof badScales / sizeof *badScales; ++i) {
        d->scale = badScales[i];
        CHECK(pStart(drawPage, "Planner", 0) == 1);
        CHECK(strstr(lastError(), "scale factor") != NULL);
    }
    d->scale = 1.0;
    d->marginLeft = 150;
    d->marginRight = 100; /* 250 mm of a 216 mm wide page */
    CHECK(pStart(drawPage, "Planner", 0) == 1);
    CHECK(strstr(lastError(), "margins") != NULL);
    d->marginLeft = d->marginRight = 0;
    d->marginTop = -5;
    CHECK(pStart(drawPage, "Planner", 0) == 1);
    CHECK(strstr(lastError(), "top margin") != NULL);
    d->marginTop = 0;

    /* nothing opened, nothing called, no page information yet */
    CHECK(calls == 0);
    CHECK(pEvents() == 0);
    CHECK(pPageInfo() == NULL);
}

static void checkWindows(void)
{
    ZemvDefaults *d = pDefaults();

    /* portrait at scale 1: pages 1, 2 and 3, the third answered 0 */
    resetCalls();
    lastPage = 3;
    CHECK(pStart(drawPage, "Planner", 0) == 0);
    CHECK(lastError()[0] == '\0');
    CHECK(calls == 3);
    CHECK(pagesSeen[0] == 1 && pagesSeen[1] == 2 && pagesSeen[2] == 3);
    CHECK(surfaceWidth == 816 && surfaceHeight == 1056);
    CHECK(surfaceStride >= surfaceWidth * 4);
    CHECK(surfaceFormat == ZEMV_PIXEL_ARGB32);
    CHECK(everyPageWhite);
    CHECK(infoInCallback);
    CHECK(pEvents() == 1);
    CHECK(pageInfoIs(96, 816, 1056));

    /* the same window's values at the scale the host sets now */
    d->scale = 2.0;
    CHECK(pageInfoIs(192, 1632, 2112));

    /* a second DC report while the first is open: a second window, now current */
    resetCalls();
    CHECK(pStart(drawPage, "Planner Landscape", 1) == 0);
    CHECK(calls == 3);
    CHECK(surfaceWidth == 2112 && surfaceHeight == 1632);
    CHECK(pEvents() == 2);
    CHECK(pageInfoIs(192, 2112, 1632));
    d->scale = 1.0;
    CHECK(pageInfoIs(96, 1056, 816));
    /* a scale made unusable later leaves the last good values */
    d->scale = NAN;
    CHECK(pageInfoIs(96, 1056, 816));
    d->scale = 1.0;

    /* the first call answering 0 gives one page */
    resetCalls();
    lastPage = 1;
    CHECK(pStart(drawPage, "One Page", 0) == 0);
    CHECK(calls == 1 && pagesSeen[0] == 1);
    CHECK(pageInfoIs(96, 816, 1056));

    /* a host that starts a DC report from inside its page callback is refused */
    resetCalls();
    lastPage = 2;
    tryNestedStart = 1;
    CHECK(pStart(drawPage, "Outer", 0) == 0);
    tryNestedStart = 0;
    CHECK(calls == 2);
    CHECK(nestedStart == 1);
    CHECK(pEvents() == 4);
}

/* The headless run: the PDF shows, page by page, what each call drew. */
static void checkPdf(void)
{
    char out[512], cmd[1200], p[600];
    resetCalls();
    lastPage = 3;
    pathf(out, sizeof out, "%s/planner.pdf", root);
    CHECK(pRunDC(drawPage, "Planner", 0, "pdf", out) == 0);
    CHECK(calls == 3);
    struct stat st;
    CHECK(stat(out, &st) == 0 && st.st_size > 1000);

    pathf(cmd, sizeof cmd, "pdftoppm -r 96 '%s' '%s/page' 2>&1", out, root);
    if (!capture(cmd)) {
        fprintf(stderr, "SKIP PDF pictures: no pdftoppm\n");
        return;
    }
    for (int n = 1; n <= 3; ++n) {
        Ppm page;
        pathf(p, sizeof p, "%s/page-%d.ppm", root, n);
        CHECK(readPpm(p, &page));
        if (!page.rgb)
            continue;
        /* Letter at 96 dpi: the picture fills the page without margins */
        CHECK(page.width == 816 && page.height == 1056);
        CHECK(near(ppmPixel(&page, page.width / 2, page.height / 2), pageColour(n)));
        CHECK(near(ppmPixel(&page, page.width - 3, page.height - 3), pageColour(n)));
        CHECK(squaresOn(&page) == n);
        free(page.rgb);
    }
    pathf(p, sizeof p, "%s/page-4.ppm", root);
    CHECK(stat(p, &st) != 0);

    /* the pictures are embedded as drawn: one per page at the surface's size */
    pathf(cmd, sizeof cmd, "pdfimages -list '%s' 2>/dev/null | awk 'NR > 2 && $4 == 816 && $5 == 1056' | wc -l", out);
    const char *list = capture(cmd);
    if (list)
        CHECK(atoi(list) == 3);

    /* landscape with inch margins at scale 2: the surface is the printable area */
    ZemvDefaults *d = pDefaults();
    d->scale = 2.0;
    d->marginLeft = d->marginRight = d->marginTop = d->marginBottom = 25.4;
    resetCalls();
    lastPage = 2;
    pathf(out, sizeof out, "%s/landscape.pdf", root);
    CHECK(pRunDC(drawPage, "Planner", 1, "", out) == 0);
    CHECK(calls == 2);
    CHECK(surfaceWidth == 2 * (1056 - 192) && surfaceHeight == 2 * (816 - 192));
    CHECK(pageInfoIs(192, 2112, 1632));
    d->scale = 1.0;
    d->marginLeft = d->marginRight = d->marginTop = d->marginBottom = 0;

    /* refusals of the headless run, with their reasons */
    CHECK(pRunDC(NULL, "Planner", 0, "pdf", out) == ZEMV_ERR_ARGUMENT);
    CHECK(pRunDC(drawPage, "..\\Planner", 0, "pdf", out) == ZEMV_ERR_ARGUMENT);
    CHECK(pRunDC(drawPage, "Planner", 0, "doc", out) == ZEMV_ERR_ARGUMENT);
    CHECK(strstr(lastError(), "doc") != NULL);
    CHECK(pRunDC(drawPage, "Planner", 0, "pdf", "") == ZEMV_ERR_ARGUMENT);
}

/* A host that never marks a last page is stopped at 10,000 pages. */
static void checkPageLimit(void)
{
    char out[512];
    ZemvDefaults *d = pDefaults();
    d->scale = 0.05; /* small pictures: the page limit, not the memory budget, stops it */
    resetCalls();
    pathf(out, sizeof out, "%s/endless.pdf", root);
    CHECK(pRunDC(neverLast, "Endless", 0, "pdf", out) == 0);
    CHECK(calls == 10000);
    CHECK(strstr(lastError(), "10000 pages") != NULL);
    d->scale = 1.0;
}

int main(void)
{
    void *lib = startTest(root, sizeof root, "/tmp/zemv-capidc-XXXXXX");
    if (!lib)
        return 1;
    pInit = (InitFn)dlsym(lib, "Zemv_Init");
    pStart = (StartFn)dlsym(lib, "Zemv_StartDCReport");
    pPageInfo = (PageInfoFn)dlsym(lib, "Zemv_GetPageInfo");
    pDefaults = (DefaultsFn)dlsym(lib, "Zemv_GetDefaults");
    pEvents = (VoidFn)dlsym(lib, "Zemv_ProcessEvents");
    pRunDC = (RunDCFn)dlsym(lib, "Zemv_RunDCReportToFile");
    pError = (ErrorFn)dlsym(lib, "Zemv_GetLastError");
    CHECK(pInit && pStart && pPageInfo && pDefaults && pEvents && pRunDC && pError);
    if (failures)
        return 1;

    checkBeforeInit();

    char base[512], p[700], aliases[800];
    pathf(base, sizeof base, "%s/base", root);
    mkdir(base, 0755);
    pathf(p, sizeof p, "%s/Reports", base);
    mkdir(p, 0755);
    pathf(p, sizeof p, "%s/Zemvora.ini", base);
    writeFile(p, "[Tables]\r\nSched=ItemID\r\n");
    pathf(p, sizeof p, "%s/dc.db", root);
    writeFile(p, "");
    pathf(aliases, sizeof aliases, "[ZemvDemo]\nDriver=sqlite\nDatabase=%s\n", p);
    pathf(p, sizeof p, "%s/Aliases.ini", base);
    writeFile(p, aliases);
    ZemvInitInfo info;
    memset(&info, 0, sizeof info);
    strcpy(info.alias, "ZemvDemo");
    pathf(info.baseFolder, sizeof info.baseFolder, "%s", base);
    info.dbKind = ZEMV_DBKIND_SQLITE;
    CHECK(pInit(&info) == 0);
    if (failures)
        return summary();

    checkRefused();
    checkWindows();
    checkPdf();
    checkPageLimit();
    return summary();
}
