/* zemvdemohost LIBRARY BASEFOLDER [ALIAS]
 * Loads the report library with dlopen, initialises it on the base folder's
 * database and prints the configured tables and the saved reports. */
#include "zemvora.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The three exports this host calls, cast from the void pointers that dlsym returns. */
typedef int (*InitFn)(ZemvInitInfo *);
typedef int (*CloseFn)(void);
typedef int (*NamesFn)(char *, int);

static void copyField(char *dst, size_t size, const char *src)
{
    /* Copies at most size - 1 bytes and always writes the terminator, since strncpy leaves none
       when src fills the field. */
    strncpy(dst, src, size - 1);
    dst[size - 1] = '\0';
}

/* The host knows its own tables; it reads them where the library does. */
static void printTables(const char *base)
{
    char path[1024];
    snprintf(path, sizeof path, "%s/Zemvora.ini", base);
    FILE *f = fopen(path, "r");
    if (!f) {
        printf("No Zemvora.ini in %s\n", base);
        return;
    }
    char line[1024];
    int inTables = 0, n = 0;
    printf("Configured tables:\n");
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '[') {
            /* Each section header switches the mode: only lines under a header beginning with
               [Tables], in any letter case, are listed. */
            inTables = strncasecmp(line, "[Tables]", 8) == 0;
            continue;
        }
        char *eq = strchr(line, '=');
        if (inTables && eq) {
            *eq = '\0';
            /* A line Sched=ItemID prints as entry 0 with key ItemID; Sched= prints (none). */
            printf("  %2d  %-14s key: %s\n", n++, line, eq[1] ? eq + 1 : "(none)");
        }
    }
    fclose(f);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s LIBRARY BASEFOLDER [ALIAS]\n", argv[0]);
        return 2;
    }
    /* RTLD_NOW resolves every symbol at load, so a library with unresolved imports fails here
       rather than at its first call. */
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    InitFn init = (InitFn)dlsym(lib, "Zemv_Init");
    CloseFn close = (CloseFn)dlsym(lib, "Zemv_Close");
    NamesFn names = (NamesFn)dlsym(lib, "Zemv_GetReportNames");
    /* All three exports are needed; a library lacking any of them is refused before Init runs. */
    if (!init || !close || !names) {
        fprintf(stderr, "%s lacks the Zemv_ exports\n", argv[1]);
        return 1;
    }

    ZemvInitInfo info;
    /* Zeroed first so every field not set below, the user and password among them, reaches Init
       empty. */
    memset(&info, 0, sizeof info);
    copyField(info.alias, sizeof info.alias, argc > 3 ? argv[3] : "ZemvDemo");
    copyField(info.baseFolder, sizeof info.baseFolder, argv[2]);
    info.dbKind = ZEMV_DBKIND_SQLITE;

    int rc = init(&info);
    printf("Zemv_Init returned %d (database %s)\n", rc, info.opened ? "opened" : "not opened");
    if (rc != ZEMV_OK)
        return 1;
    printTables(argv[2]);

    char buffer[64 * 1024];
    /* One byte is held back and set to zero afterwards, so the text is terminated whatever the
       library wrote. */
    names(buffer, (int)sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    printf("Saved reports:\n");
    if (!buffer[0])
        printf("  (none yet)\n");
    /* strtok splits on CR and LF and skips the empty pieces between a CR LF pair. */
    for (char *line = strtok(buffer, "\r\n"); line; line = strtok(NULL, "\r\n"))
        printf("  %s\n", line);

    close();
    return 0;
}
