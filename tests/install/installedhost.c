/* A host built only against an installed Zemvora (its header, pkg-config
 * file or CMake package, and libzemvora.so): starts the library on a base
 * folder, lists the saved reports and runs one into a file.
 *   installedhost BASEFOLDER REPORT OUTFILE */
#include <zemvora.h>

#include <stdio.h>
#include <string.h>

static void copyField(char *field, size_t size, const char *text)
{
    memset(field, 0, size);
    strncpy(field, text, size - 1);
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: installedhost BASEFOLDER REPORT OUTFILE\n");
        return 2;
    }
    printf("Zemvora %s\n", ZEMV_VERSION_STRING);
    ZemvInitInfo info;
    memset(&info, 0, sizeof info);
    copyField(info.alias, sizeof info.alias, "ZemvDemo");
    copyField(info.baseFolder, sizeof info.baseFolder, argv[1]);
    info.dbKind = ZEMV_DBKIND_SQLITE;
    if (Zemv_Init(&info) != 0 || !info.opened) {
        char reason[512];
        Zemv_GetLastError(reason, sizeof reason);
        fprintf(stderr, "Zemv_Init failed: %s\n", reason);
        return 1;
    }
    static char names[65536];
    if (Zemv_GetReportNames(names, sizeof names) != 0 || names[0] == '\0') {
        fprintf(stderr, "no reports in %s\n", argv[1]);
        return 1;
    }
    printf("%s", names);
    int rc = Zemv_RunReportToFile(argv[2], "", "", argv[3]);
    if (rc != 0) {
        char reason[512];
        Zemv_GetLastError(reason, sizeof reason);
        fprintf(stderr, "Zemv_RunReportToFile failed (%d): %s\n", rc, reason);
        return 1;
    }
    Zemv_Close();
    printf("wrote %s\n", argv[3]);
    return 0;
}
