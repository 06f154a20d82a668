/* The report-window exports and the headless run through the C interface, as
 * a C99 host loads them: their presence, the status rules after a failed
 * start, and a demo report run with host parameters into every format, the
 * PDF's rows compared with the rows the SQL selects. */
#include "zemvora.h"

#include "capitest.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int (*InitFn)(ZemvInitInfo *);
typedef int (*RunFn)(const char *, const char *);
typedef int (*NameFn)(const char *);
typedef int (*VoidFn)(void);
typedef int (*ToFileFn)(const char *, const char *, const char *, const char *);
typedef int (*ErrorFn)(char *, int);
typedef int (*DeleteFn)(const char *);

static InitFn pInit;
static RunFn pRun;
static NameFn pEdit, pNew;
static VoidFn pEvents, pClose;
static ToFileFn pToFile;
static ErrorFn pError;
static DeleteFn pDelete;

static char root[256];

static long fileSize(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 ? (long)st.st_size : -1;
}

static void fillInit(ZemvInitInfo *info, const char *alias, const char *base)
{
    memset(info, 0, sizeof *info);
    strncpy(info->alias, alias, 99);
    strncpy(info->baseFolder, base, 99);
    info->dbKind = ZEMV_DBKIND_SQLITE;
}

static const char *lastError(void)
{
    static char text[2048];
    pError(text, (int)sizeof text);
    return text;
}

/* After a failed start every report export answers -3 and opens nothing. */
static void checkFailedStart(void)
{
    char base[512], p[600];
    pathf(base, sizeof base, "%s/failed", root);
    mkdir(base, 0755);
    pathf(p, sizeof p, "%s/Reports", base);
    mkdir(p, 0755);
    ZemvInitInfo info;
    fillInit(&info, "NoSuchAliasAnywhere", base);
    CHECK(pInit(&info) == ZEMV_INIT_FAILED);
    CHECK(pRun("Sched\\Daily", "Status=Open") == ZEMV_INIT_FAILED);
    CHECK(strlen(lastError()) > 0);
    CHECK(pEdit("Sched\\Daily") == ZEMV_INIT_FAILED);
    CHECK(pNew("Sched\\New") == ZEMV_INIT_FAILED);
    pathf(p, sizeof p, "%s/out.pdf", base);
    CHECK(pToFile("Sched\\Daily", "", "pdf", p) == ZEMV_INIT_FAILED);
    CHECK(fileSize(p) < 0);
    CHECK(strlen(lastError()) > 0);
    /* no window was opened by any of them */
    CHECK(pEvents() == 0);
}

/* The visit numbers of a pdftotext -layout text of the daily schedule: a
 * line starting with a number, blanks and a time hh:mm. */
static int visitNumbers(const char *text, long *ids, int max)
{
    int n = 0;
    const char *line = text;
    while (line && *line && n < max) {
        const char *p = line;
        while (*p == ' ')
            ++p;
        char *end = NULL;
        long id = strtol(p, &end, 10);
        if (end != p && *end == ' ') {
            while (*end == ' ')
                ++end;
            if (end[0] >= '0' && end[0] <= '9' && end[1] >= '0' && end[1] <= '9' && end[2] == ':')
                ids[n++] = id;
        }
        line = strchr(line, '\n');
        if (line)
            ++line;
    }
    return n;
}

static int compareLong(const void *a, const void *b)
{
    long x = *(const long *)a, y = *(const long *)b;
    return (x > y) - (x < y);
}

/* The whole file, or NULL when it cannot be read; *size its length. */
static char *slurp(const char *path, long *size)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *bytes = malloc((size_t)*size + 1);
    if (bytes && fread(bytes, 1, (size_t)*size, f) != (size_t)*size) {
        free(bytes);
        bytes = NULL;
    }
    fclose(f);
    return bytes;
}

/* No format writes over a file the session works from: a result with the
 * reason, and the file as it was, byte for byte. */
static void checkProtectedTargets(const char *base)
{
    const char *targets[] = {"zemvdemo.db", "Reports/Sched/Daily.rpt", "Reports/Sched/Daily.fr3",
                             "Zemvora.ini", "Aliases.ini", "ResourceTbl.txt"};
    const char *formats[] = {"pdf", "html", "csv", "txt", "rtf", "xml"};
    char p[700];
    for (size_t t = 0; t < sizeof targets / sizeof *targets; ++t) {
        pathf(p, sizeof p, "%s/%s", base, targets[t]);
        long before = 0, after = 0;
        char *kept = slurp(p, &before);
        CHECK(kept != NULL);
        for (size_t f = 0; kept && f < sizeof formats / sizeof *formats; ++f) {
            const int rc = pToFile("Sched\\Daily", "Status=Open", formats[f], p);
            if (rc == 0)
                fprintf(stderr, "%s into %s was written\n", formats[f], targets[t]);
            CHECK(rc != 0);
            CHECK(strstr(lastError(), "Cannot write") != NULL);
            char *now = slurp(p, &after);
            CHECK(now != NULL && after == before && memcmp(now, kept, (size_t)before) == 0);
            free(now);
        }
        free(kept);
    }
}

static void checkDemoRuns(const char *source)
{
    char base[512], cmd[1400], p[700];
    pathf(base, sizeof base, "%s/demo", root);
    pathf(cmd, sizeof cmd, "sh '%s/demo/make_demo.sh' '%s' >/dev/null", source, base);
    if (system(cmd) != 0) {
        fprintf(stderr, "SKIP demo runs: make_demo.sh failed (sqlite3 missing?)\n");
        return;
    }
    ZemvInitInfo info;
    fillInit(&info, "ZemvDemo", base);
    CHECK(pInit(&info) == 0);

    /* arguments refused before anything opens */
    CHECK(pRun(NULL, "") == ZEMV_ERR_ARGUMENT);
    CHECK(pRun("..\\..\\etc\\passwd", "") == ZEMV_ERR_ARGUMENT);
    CHECK(pEvents() == 0);

    /* every format of the export list, and the page images */
    const char *formats[] = {"pdf", "html", "csv", "txt", "rtf", "xml", "png", "jpg"};
    for (size_t i = 0; i < sizeof formats / sizeof *formats; ++i) {
        pathf(p, sizeof p, "%s/out/daily.%s", root, formats[i]);
        int rc = pToFile("Sched\\Daily", "Status=Open", formats[i], p);
        if (rc != 0)
            fprintf(stderr, "%s: %d %s\n", formats[i], rc, lastError());
        CHECK(rc == 0);
        /* page images: one file per page */
        if (i >= 6)
            pathf(p, sizeof p, "%s/out/daily-1.%s", root, formats[i]);
        CHECK(fileSize(p) > 100);
        CHECK(lastError()[0] == '\0');
    }

    /* the PDF shows exactly the visits the search selects */
    pathf(cmd, sizeof cmd, "pdftotext -layout '%s/out/daily.pdf' - 2>/dev/null", root);
    const char *text = capture(cmd);
    if (!text) {
        fprintf(stderr, "SKIP PDF contents: no pdftotext\n");
    } else {
        static long shown[2000], selected[2000];
        int nShown = visitNumbers(text, shown, 2000);
        pathf(cmd, sizeof cmd, "sqlite3 '%s/zemvdemo.db' \"select ItemID from Sched where Status = 'Open'\"", base);
        const char *rows = capture(cmd);
        CHECK(rows != NULL);
        int nSelected = 0;
        for (const char *r = rows; r && *r && nSelected < 2000;) {
            selected[nSelected++] = strtol(r, NULL, 10);
            r = strchr(r, '\n');
            if (r)
                ++r;
        }
        qsort(shown, (size_t)nShown, sizeof *shown, compareLong);
        qsort(selected, (size_t)nSelected, sizeof *selected, compareLong);
        fprintf(stderr, "PDF rows %d, SQL rows %d\n", nShown, nSelected);
        CHECK(nSelected > 10);
        CHECK(nShown == nSelected);
        CHECK(nShown == nSelected && memcmp(shown, selected, (size_t)nShown * sizeof *shown) == 0);
    }

    /* failures are results with a reason, and leave no file */
    pathf(p, sizeof p, "%s/out/nothing.pdf", root);
    CHECK(pToFile("Sched\\NoSuchReport", "", "pdf", p) == ZEMV_ERR_REPORT);
    CHECK(strstr(lastError(), "NoSuchReport") != NULL);
    CHECK(pToFile("Sched\\Daily", "", "doc", p) == ZEMV_ERR_ARGUMENT);
    CHECK(pToFile("Sched\\Daily", "", "pdf", "") == ZEMV_ERR_ARGUMENT);
    /* a custom query parameter nobody gives cannot be asked on a server */
    CHECK(pToFile("Customers\\OpenVisits", "Status=Open", "pdf", p) == ZEMV_ERR_DATA);
    CHECK(strstr(lastError(), "First day") != NULL);
    CHECK(fileSize(p) < 0);
    CHECK(pToFile("Customers\\OpenVisits", "Status=Open,FromDate=2026-03-23", "csv", p) == 0);

    /* every failed export leaves its reason on this thread; a success clears it */
    CHECK(pRun("..\\..\\outside", "") == ZEMV_ERR_ARGUMENT);
    CHECK(strstr(lastError(), "outside") != NULL);
    CHECK(pDelete("Sched\\NoSuchReport") == 0);
    CHECK(strstr(lastError(), "NoSuchReport") != NULL);
    CHECK(pToFile("Sched\\Daily", "", "docx", p) == ZEMV_ERR_ARGUMENT);
    CHECK(strstr(lastError(), "docx") != NULL);
    CHECK(pToFile("Sched\\Daily", "", "csv", p) == 0);
    CHECK(lastError()[0] == '\0');
    checkProtectedTargets(base);

    /* a window opens, modeless: the call has returned and the window is shown */
    CHECK(pRun("Mechanics\\Roster", "") == 0);
    CHECK(pEvents() == 1);
    CHECK(pEdit("Sched\\Daily") == 0);
    CHECK(pNew("Sched\\Brand New") == 0);
    CHECK(pEvents() == 3);
    pathf(p, sizeof p, "%s/Reports/Sched/Brand New.rpt", base);
    CHECK(fileSize(p) < 0); /* written only when the user saves */
}

int main(void)
{
    void *lib = startTest(root, sizeof root, "/tmp/zemv-capiw-XXXXXX");
    if (!lib)
        return 1;
    char out[300];
    pathf(out, sizeof out, "%s/out", root);
    mkdir(out, 0755);
    pInit = (InitFn)dlsym(lib, "Zemv_Init");
    pClose = (VoidFn)dlsym(lib, "Zemv_Close");
    pRun = (RunFn)dlsym(lib, "Zemv_RunReport");
    pEdit = (NameFn)dlsym(lib, "Zemv_EditReport");
    pNew = (NameFn)dlsym(lib, "Zemv_NewReport");
    pEvents = (VoidFn)dlsym(lib, "Zemv_ProcessEvents");
    pToFile = (ToFileFn)dlsym(lib, "Zemv_RunReportToFile");
    pError = (ErrorFn)dlsym(lib, "Zemv_GetLastError");
    pDelete = (DeleteFn)dlsym(lib, "Zemv_DeleteReport");
    CHECK(pInit && pClose && pRun && pEdit && pNew && pEvents && pToFile && pError && pDelete);
    if (failures)
        return 1;

    /* before any start: no data source, nothing opens */
    CHECK(pRun("Sched\\Daily", "") == ZEMV_ERR_NOT_INITIALISED);
    CHECK(pEvents() == 0);

    checkFailedStart();
    checkDemoRuns(ZEMV_SOURCE_DIR);

    /* the error text is cut to the buffer and always terminated */
    char small[8];
    memset(small, 'x', sizeof small);
    pToFile("", "", "pdf", "x.pdf");
    int full = pError(small, (int)sizeof small);
    CHECK(full > 7 && small[7] == '\0' && strlen(small) == 7);

    return summary();
}
