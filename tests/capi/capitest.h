/* What the C interface tests share: the check counters, path formatting and
 * loading the library as a host does. */
#ifndef ZEMV_CAPITEST_H
#define ZEMV_CAPITEST_H

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static int failures = 0;
static int checks = 0;

#define CHECK(cond)                                                                   \
    do {                                                                              \
        ++checks;                                                                     \
        if (!(cond)) {                                                                \
            ++failures;                                                               \
            fprintf(stderr, "FAIL %s:%d: %s\n", __FILE__, __LINE__, #cond);           \
        }                                                                             \
    } while (0)

static void pathf(char *out, size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(out, size, fmt, ap);
    va_end(ap);
}

/* Writes a whole file; a test that cannot set up its files stops. */
static inline void writeFile(const char *path, const char *text)
{
    FILE *f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s\n", path);
        exit(2);
    }
    fputs(text, f);
    fclose(f);
}

/* The library under test, loaded by file name; null (reported) when it fails. */
static void *openLibrary(void)
{
    void *lib = dlopen(ZEMV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        fprintf(stderr, "dlopen: %s\n", dlerror());
    return lib;
}

/* A fresh folder made from a mkdtemp pattern into root (of `size` bytes),
 * then the library loaded; null (reported) when either fails. */
static void *startTest(char *root, size_t size, const char *pattern)
{
    snprintf(root, size, "%s", pattern);
    if (!mkdtemp(root)) {
        perror("mkdtemp");
        return NULL;
    }
    return openLibrary();
}

/* Runs a shell command and returns its standard output (static buffer), or
 * null when it could not run or failed. */
static inline const char *capture(const char *command)
{
    static char out[256 * 1024];
    FILE *f = popen(command, "r");
    size_t n = 0;
    if (!f)
        return NULL;
    n = fread(out, 1, sizeof out - 1, f);
    out[n] = '\0';
    if (pclose(f) != 0)
        return NULL;
    return out;
}

/* The closing lines ctest and the CI read; the process exit status. */
static int summary(void)
{
    printf("%d checks, %d failed\n", checks, failures);
    printf("%d passed, %d failed\n", checks - failures, failures);
    return failures ? 1 : 0;
}

#endif
