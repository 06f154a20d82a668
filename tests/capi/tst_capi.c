/* The library through its C interface, as a C99 host loads it. */
#include "zemvora.h"

#include "capitest.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Each type matches one export's signature, so that main can resolve the library's functions by
   name with dlsym, as a C host does, and link nothing from it at build time. */
typedef int (*InitFn)(ZemvInitInfo *);
typedef int (*CloseFn)(void);
typedef int (*SetDrillFn)(ZemvDrillDownCB);
typedef int (*SetLookupFn)(ZemvEMailAddrLookupCB);
typedef int (*NamesFn)(char *, int);
typedef int (*DeleteFn)(const char *);
typedef int (*LastErrorFn)(char *, int);
typedef ZemvPageInfo *(*PageInfoFn)(void);
typedef uint8_t (*SetDefaultsFn)(const ZemvDefaults *);
typedef ZemvDefaults *(*GetDefaultsFn)(void);

/* Filled once in main by dlsym; every check function calls through them only after main has
   confirmed all ten are non-null. */
static InitFn pInit;
static CloseFn pClose;
static SetDrillFn pSetDrill;
static SetLookupFn pSetLookup;
static NamesFn pNames;
static LastErrorFn pLastError;
static DeleteFn pDelete;
static PageInfoFn pPageInfo;
static SetDefaultsFn pSetDefaults;
static GetDefaultsFn pGetDefaults;

/* Holds the mkdtemp folder under which every base folder and database of this test is made. */
static char root[256];

/* Reads at most size - 1 bytes and terminates them, so buf is always a C string; -1 when the file
   cannot be opened, otherwise the byte count, so 0 means an empty file. */
static long readFile(const char *path, char *buf, long size)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return -1;
    long n = (long)fread(buf, 1, (size_t)size - 1, f);
    buf[n] = '\0';
    fclose(f);
    return n;
}

/* The result is ignored, so calling it for a folder that already exists changes nothing. */
static void makeDir(const char *path)
{
    mkdir(path, 0755);
}

/* A base folder with a table list, an alias registry and a reports folder. */
static void makeBase(const char *base, const char *aliasLines)
{
    /* Zemvora.ini gets CRLF lines and three table entries, the last with an empty value; the
       caller's text becomes Aliases.ini unchanged. */
    char p[512];
    makeDir(base);
    pathf(p, sizeof p, "%s/Reports", base);
    makeDir(p);
    pathf(p, sizeof p, "%s/Zemvora.ini", base);
    writeFile(p, "[Tables]\r\nSched=ItemID\r\nTask=TaskID\r\nCompanyInfo=\r\n");
    pathf(p, sizeof p, "%s/Aliases.ini", base);
    writeFile(p, aliasLines);
}

static void fillInit(ZemvInitInfo *info, const char *alias, const char *user, const char *password,
                     const char *base, int kind)
{
    memset(info, 0x5A, sizeof *info); /* out fields must be written, not assumed */
    /* The 600 bytes from offset 0 cover the six 100-byte text fields, so each strncpy of at most
       99 characters stays terminated, while dbKind, initMarker and opened keep 0x5A bytes unless
       the library writes them. */
    memset(info->alias, 0, 600);
    strncpy(info->alias, alias, 99);
    strncpy(info->userName, user, 99);
    strncpy(info->password, password, 99);
    strncpy(info->baseFolder, base, 99);
    info->dbKind = kind;
}

static void checkLayout(void)
{
    /* opened sits at 608 and the size is 609, so the structure has no padding and must match the
       host's layout to the byte; ZemvDefaults is four 512-byte texts from mailTo, then five 8-byte
       values from 2560, 2592 + 8 = 2600. */
    CHECK(sizeof(ZemvInitInfo) == 609);
    CHECK(offsetof(ZemvInitInfo, alias) == 0);
    CHECK(offsetof(ZemvInitInfo, userName) == 100);
    CHECK(offsetof(ZemvInitInfo, password) == 200);
    CHECK(offsetof(ZemvInitInfo, serverDatabase) == 300);
    CHECK(offsetof(ZemvInitInfo, reserved) == 400);
    CHECK(offsetof(ZemvInitInfo, baseFolder) == 500);
    CHECK(offsetof(ZemvInitInfo, dbKind) == 600);
    CHECK(offsetof(ZemvInitInfo, initMarker) == 604);
    CHECK(offsetof(ZemvInitInfo, opened) == 608);
    CHECK(sizeof(ZemvDefaults) == 2600);
    CHECK(offsetof(ZemvDefaults, mailTo) == 512);
    CHECK(offsetof(ZemvDefaults, mailCC) == 1024);
    CHECK(offsetof(ZemvDefaults, mailBCC) == 1536);
    CHECK(offsetof(ZemvDefaults, mailSubject) == 2048);
    CHECK(offsetof(ZemvDefaults, marginLeft) == 2560);
    CHECK(offsetof(ZemvDefaults, marginRight) == 2568);
    CHECK(offsetof(ZemvDefaults, marginTop) == 2576);
    CHECK(offsetof(ZemvDefaults, marginBottom) == 2584);
    CHECK(offsetof(ZemvDefaults, scale) == 2592);
    CHECK(sizeof(ZemvPageInfo) == 12);
    CHECK(offsetof(ZemvPageInfo, pageWidth) == 4);
    CHECK(offsetof(ZemvPageInfo, pageHeight) == 8);
    CHECK(ZEMV_DBKIND_SQLITE == 106 && ZEMV_DBKIND_POSTGRESQL == 107);
}

static void checkBeforeInit(void)
{
    /* Before any start the defaults block already exists at one address: every byte up to scale is
       zero, and scale is 1.0. */
    ZemvDefaults *d = pGetDefaults();
    CHECK(d != NULL);
    CHECK(d == pGetDefaults());
    CHECK(d->scale == 1.0);
    const unsigned char *bytes = (const unsigned char *)d;
    int zero = 1;
    for (int i = 0; i < 2592; ++i)
        zero = zero && bytes[i] == 0;
    CHECK(zero);
    CHECK(pPageInfo() == NULL);

    ZemvDefaults mine;
    memset(&mine, 0, sizeof mine);
    strcpy(mine.mailTo, "dispatch@example.com");
    mine.scale = 1.25;
    CHECK(pSetDefaults(&mine) == 1);
    CHECK(strcmp(pGetDefaults()->mailTo, "dispatch@example.com") == 0);
    pGetDefaults()->scale = 1.0; /* the host may write the block directly */
    CHECK(pGetDefaults()->scale == 1.0);
    CHECK(pSetDefaults(NULL) == 1);
    /* Clearing either callback answers 0 even before a start. */
    CHECK(pSetDrill(NULL) == 0 && pSetLookup(NULL) == 0);
}

/* A failed start: -3, marker 100, opened 0, one DSN:Open() entry in Errors.log. */
static void checkFailedInit(const char *name, const char *aliasLines, const char *alias, const char *user,
                            const char *password, int kind)
{
    char base[512], p[600], log[4096];
    pathf(base, sizeof base, "%s/%s", root, name);
    makeBase(base, aliasLines);
    ZemvInitInfo info;
    fillInit(&info, alias, user, password, base, kind);
    /* Each case gets its own base folder, so its Errors.log holds only the entry this start wrote. */
    int rc = pInit(&info);
    fprintf(stderr, "failed init case %s: rc %d\n", name, rc);
    CHECK(rc == -3);
    CHECK(info.initMarker == 100);
    CHECK(info.opened == 0);
    pathf(p, sizeof p, "%s/Errors.log", base);
    CHECK(readFile(p, log, sizeof log) > 0);
    /* [yyyy-mm-dd hh:mm:ss V1.00] [] DSN:Open():text */
    CHECK(log[0] == '[' && log[5] == '-' && log[8] == '-' && log[11] == ' ' && log[14] == ':' && log[17] == ':');
    /* The bracketed stamp "[yyyy-mm-dd hh:mm:ss" is 20 characters, so the version tag and the
       empty second bracket start at offset 20. */
    CHECK(strncmp(log + 20, " V1.00] [] DSN:Open():", 22) == 0);
    CHECK(log[strlen(log) - 1] == '\n');

    /* every report export answers with the stored status */
    char buffer[16];
    /* The -3 from the failed start is kept and given back by later report calls instead of their
       own work. */
    CHECK(pNames(buffer, sizeof buffer) == -3);
    CHECK(pDelete("Anything") == -3);
}

static void checkReportNames(const char *base)
{
    char p[600], buffer[64];
    /* no .rpt at all: the whole buffer is zero */
    memset(buffer, 0x7F, sizeof buffer);
    /* With no report files the call still succeeds and zeroes the whole 64-byte buffer. */
    CHECK(pNames(buffer, sizeof buffer) == 0);
    int allZero = 1;
    for (size_t i = 0; i < sizeof buffer; ++i)
        allZero = allZero && buffer[i] == 0;
    CHECK(allZero);

    pathf(p, sizeof p, "%s/Reports/A.rpt", base); writeFile(p, "[Search]\n");
    pathf(p, sizeof p, "%s/Reports/A.fr3", base); writeFile(p, "<x/>");
    pathf(p, sizeof p, "%s/Reports/A.ini", base); writeFile(p, "");
    pathf(p, sizeof p, "%s/Reports/Sub", base); makeDir(p);
    pathf(p, sizeof p, "%s/Reports/Sub/B.rpt", base); writeFile(p, "");
    pathf(p, sizeof p, "%s/Reports/Sub/C.txt", base); writeFile(p, "");
    pathf(p, sizeof p, "%s/Reports/X.ini", base); makeDir(p);
    pathf(p, sizeof p, "%s/Reports/X.ini/D.rpt", base); writeFile(p, "");
    pathf(p, sizeof p, "%s/Reports/b.rpt", base); writeFile(p, "");

    /* Only .rpt files count, without extension, each name followed by CRLF, subfolders joined with
       a backslash; D.rpt under the folder X.ini is not listed, and b comes before Sub although 'S'
       sorts before 'b' in ASCII. The text is 3 + 3 + 7 = 13 bytes. */
    const char *expected = "A\r\nb\r\nSub\\B\r\n";
    memset(buffer, 0x7F, sizeof buffer);
    CHECK(pNames(buffer, sizeof buffer) == 0);
    CHECK(memcmp(buffer, expected, strlen(expected)) == 0);
    int zeroTail = 1;
    for (size_t i = strlen(expected); i < sizeof buffer; ++i)
        zeroTail = zeroTail && buffer[i] == 0;
    CHECK(zeroTail);

    /* exactly bufferSize long: filled, not terminated, nothing written past it */
    int n = (int)strlen(expected);
    memset(buffer, 0x7F, sizeof buffer);
    /* A buffer of exactly 13 bytes takes the whole list with no terminator, and byte 13 keeps its
       0x7F. */
    CHECK(pNames(buffer, n) == 0);
    CHECK(memcmp(buffer, expected, (size_t)n) == 0);
    CHECK(buffer[n] == 0x7F);
    /* shorter: cut */
    memset(buffer, 0x7F, sizeof buffer);
    /* Four bytes hold "A\r\nb"; the call still answers 0, so the cut shows only in buffer[3] being
       'b' rather than zero, and in the last-error text. */
    CHECK(pNames(buffer, 4) == 0);
    CHECK(memcmp(buffer, "A\r\nb", 4) == 0 && buffer[4] == 0x7F);
    /* the cut shows in the last byte and in the reason, which names the size that fits */
    char reason[256];
    CHECK(buffer[3] != 0);
    CHECK(pLastError(reason, sizeof reason) > 0 && strstr(reason, "cut") && strstr(reason, "13 bytes"));
    /* A later call that fits clears the last-error text, so pLastError answers 0 and an empty
       string. */
    CHECK(pNames(buffer, sizeof buffer) == 0);
    CHECK(buffer[sizeof buffer - 1] == 0);
    CHECK(pLastError(reason, sizeof reason) == 0 && reason[0] == 0);
}

static void checkDelete(const char *base)
{
    char rpt[600], bak[600], text[64];
    pathf(rpt, sizeof rpt, "%s/Reports/R.rpt", base);
    pathf(bak, sizeof bak, "%s/Reports/R.bak", base);
    writeFile(rpt, "new definition");
    writeFile(bak, "older backup");
    /* Deleting R removes R.rpt and moves its content over the existing R.bak, so the backup holds
       "new definition" afterwards. */
    CHECK(pDelete("R") == 0);
    CHECK(access(rpt, F_OK) != 0);
    CHECK(readFile(bak, text, sizeof text) > 0 && strcmp(text, "new definition") == 0);
    /* a missing report and a name leaving the folder are ignored */
    CHECK(pDelete("Missing") == 0);
    /* A name climbing out of the reports folder with backslashes, and a null name, both answer 0
       as well. */
    CHECK(pDelete("..\\..\\outside") == 0);
    CHECK(pDelete(NULL) == 0);
}

int main(void)
{
    /* The layout checks need only the header, so they run before the library is loaded. */
    checkLayout();
    void *lib = startTest(root, sizeof root, "/tmp/zemv-capi-XXXXXX");
    if (!lib)
        return 1;
    pInit = (InitFn)dlsym(lib, "Zemv_Init");
    pClose = (CloseFn)dlsym(lib, "Zemv_Close");
    pSetDrill = (SetDrillFn)dlsym(lib, "Zemv_SetDrillDownCB");
    pSetLookup = (SetLookupFn)dlsym(lib, "Zemv_SetEMailAddrLookupCB");
    pNames = (NamesFn)dlsym(lib, "Zemv_GetReportNames");
    pDelete = (DeleteFn)dlsym(lib, "Zemv_DeleteReport");
    pLastError = (LastErrorFn)dlsym(lib, "Zemv_GetLastError");
    pPageInfo = (PageInfoFn)dlsym(lib, "Zemv_GetPageInfo");
    pSetDefaults = (SetDefaultsFn)dlsym(lib, "Zemv_SetDefaults");
    pGetDefaults = (GetDefaultsFn)dlsym(lib, "Zemv_GetDefaults");
    CHECK(pInit && pClose && pSetDrill && pSetLookup && pNames && pDelete && pLastError && pPageInfo && pSetDefaults && pGetDefaults);
    /* Any missing export stops the test here, since every later check calls through these
       pointers. */
    if (failures)
        return 1;
    /* nothing but the Zemv_ functions leaves the library */
    CHECK(dlsym(lib, "_ZN4Zemv11TZemvEngine8instanceEv") == NULL);
    CHECK(dlsym(lib, "_ZN4Zemv10CommaText5splitERK7QString") == NULL);

    checkBeforeInit();

    char p[600], missing[600];
    /* Three ways a start can fail: an alias absent from an empty Aliases.ini, an SQLite file in a
       folder that does not exist, and a wrong PostgreSQL password, tried only when ZEMV_TEST_PGSQL
       names a server. */
    checkFailedInit("unknown-alias", "", "NoSuchAliasAnywhere", "", "", ZEMV_DBKIND_SQLITE);
    pathf(missing, sizeof missing, "[Demo]\nDriver=sqlite\nDatabase=%s/nowhere/missing.db\n", root);
    checkFailedInit("missing-file", missing, "Demo", "", "", ZEMV_DBKIND_SQLITE);
    const char *pg = getenv("ZEMV_TEST_PGSQL");
    if (pg && *pg) {
        checkFailedInit("wrong-password",
                        "[PgDemo]\nDriver=postgresql\nHost=127.0.0.1\nPort=5432\nDatabase=zemvtest\n",
                        "PgDemo", "zemv", "not-the-password", ZEMV_DBKIND_POSTGRESQL);
    } else {
        fprintf(stderr, "SKIP wrong-password: no PostgreSQL test server\n");
    }

    /* a good start on an embedded database */
    char base[512], dbLine[700];
    pathf(base, sizeof base, "%s/good", root);
    pathf(p, sizeof p, "%s/good.db", root);
    writeFile(p, ""); /* an empty file is an empty SQLite database */
    pathf(dbLine, sizeof dbLine, "[ZemvDemo]\nDriver=sqlite\nDatabase=%s\n", p);
    makeBase(base, dbLine);
    ZemvInitInfo info;
    fillInit(&info, "ZemvDemo", "", "", base, ZEMV_DBKIND_SQLITE);
    /* A good start answers 0 and writes both out fields, marker 100 and opened 1, over the 0x5A
       bytes. */
    CHECK(pInit(&info) == 0);
    CHECK(info.initMarker == 100 && info.opened == 1);
    checkReportNames(base);

    /* a torn configuration file: no tables, but the start still succeeds */
    char torn[512];
    pathf(torn, sizeof torn, "%s/torn", root);
    makeBase(torn, dbLine);
    pathf(p, sizeof p, "%s/Zemvora.ini", torn);
    /* The table list is unreadable bytes and an unclosed section header; the start must still
       succeed and open the database. */
    writeFile(p, "\x01\xff[Tab\xfe=\n=\n[Tables\n\x80\x81=\x00");
    ZemvInitInfo tornInfo;
    fillInit(&tornInfo, "ZemvDemo", "", "", torn, ZEMV_DBKIND_SQLITE);
    CHECK(pInit(&tornInfo) == 0);
    CHECK(tornInfo.opened == 1);
    /* and back on the good base folder */
    fillInit(&info, "ZemvDemo", "", "", base, ZEMV_DBKIND_SQLITE);
    /* A second start while one is open is accepted, and it puts the session back on base, whose
       Reports folder checkDelete works in. */
    CHECK(pInit(&info) == 0);
    checkDelete(base);
    /* No DC report has run in this process, so there is still no page information. */
    CHECK(pPageInfo() == NULL);
    CHECK(pClose() == 0);

    /* A host may exit without Zemv_Close: the open data source must not
     * crash the process on its way out (ctest sees the exit status). */
    fillInit(&info, "ZemvDemo", "", "", base, ZEMV_DBKIND_SQLITE);
    CHECK(pInit(&info) == 0);

    return summary();
}
