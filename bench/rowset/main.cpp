// Benchmark: every row of Sched fetched into the RowSet, against
// `sqlite3 -csv DB "select * from Sched" > /dev/null` in the same run.
// Prints the time ratio (CPU time, and wall time, which other processes on
// the machine disturb more) and the memory ratio: the resident-set high-water
// mark of the fetch minus the baseline before it, over the size of the CSV text.
//
// usage: zemv_bench_rowset DB [repeats]

#include "benchutil.h"

#include "data/dsn.h"
#include "data/query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace ZemvBench;

namespace {

// Holds wall-clock and CPU seconds, kept as the best over the repeats.
struct Times {
    double wall = 0;
    double cpu = 0;
};

// Adds the child's user and system CPU time, summing seconds and microseconds separately.
double cpuSeconds(const rusage &r)
{
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Reports the CPU time of this whole process, across all its threads.
double processCpu()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs sqlite3 -csv with its output to /dev/null (or counted through a pipe).
bool runReference(const QByteArray &db, Times *t, qint64 *csvBytes)
{
    int pipeFd[2] = {-1, -1};
    if (csvBytes && pipe(pipeFd) != 0)
        return false;
    QElapsedTimer wall;
    wall.start();
    // The wall timer starts before fork, so the reference includes process start and exec.
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // The child's stdout goes to the pipe's write end or to /dev/null. Both pipe descriptors
        // are closed after dup2, so the parent's read sees end-of-file when the child exits.
        const int out = csvBytes ? pipeFd[1] : open("/dev/null", O_WRONLY);
        dup2(out, 1);
        if (csvBytes) {
            close(pipeFd[0]);
            close(pipeFd[1]);
        }
        execlp("sqlite3", "sqlite3", "-csv", db.constData(), "select * from Sched", static_cast<char *>(nullptr));
        // Reached only if execlp fails. Exit code 127 then fails the status check in the parent.
        _exit(127);
    }
    if (csvBytes) {
        // The parent closes its write end, or read would never return 0.
        close(pipeFd[1]);
        *csvBytes = 0;
        char buf[1 << 16];
        ssize_t n;
        // The output is drained before wait4, so the child never blocks on a full pipe.
        while ((n = read(pipeFd[0], buf, sizeof buf)) > 0)
            *csvBytes += n;
        close(pipeFd[0]);
    }
    int status = 0;
    rusage ru;
    // Any failed wait, abnormal end or nonzero exit status counts as failure.
    if (wait4(pid, &status, 0, &ru) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    t->wall = double(wall.nsecsElapsed()) / 1e9;
    t->cpu = cpuSeconds(ru);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DB [repeats]\n", argv[0]);
        return 2;
    }
    const QString dbPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    Zemv::DSN dsn(QStringLiteral("Bench"), Zemv::DbType::SQLite);
    Zemv::AliasEntry entry;
    entry.driver = Zemv::AliasEntry::SQLite;
    entry.database = dbPath;
    if (!dsn.open(entry)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(dsn.errorString()));
        return 1;
    }

    qint64 csvBytes = 0;
    Times ref, tmp;
    // This first run only counts the CSV bytes; its timing is discarded, since reading the pipe
    // adds cost the timed runs leave out.
    if (!runReference(QFile::encodeName(dbPath), &tmp, &csvBytes)) { // also warms the page cache
        std::fprintf(stderr, "sqlite3 -csv failed (is the sqlite3 command installed?)\n");
        return 1;
    }
    // Starting at 1e300 lets the first std::min take the measured value.
    ref.wall = ref.cpu = 1e300;
    Times ours;
    ours.wall = ours.cpu = 1e300;
    qint64 peakKb = 0, rows = 0, held = 0;
    for (int i = 0; i < repeats; ++i) {
        if (!runReference(QFile::encodeName(dbPath), &tmp, nullptr))
            return 1;
        ref.wall = std::min(ref.wall, tmp.wall);
        ref.cpu = std::min(ref.cpu, tmp.cpu);

        Zemv::Query q(&dsn);
        q.setStatement(QStringLiteral("select * from Sched"));
        // If the high-water mark cannot be reset, the resident size after the fetch stands in for
        // the peak.
        const bool peakOk = resetPeak();
        // The resident size before the fetch is the baseline that is subtracted from the peak.
        const qint64 baseKb = statusKb("VmRSS:");
        QElapsedTimer wall;
        const double cpu0 = processCpu();
        wall.start();
        if (!q.open()) {
            std::fprintf(stderr, "fetch: %s\n", qPrintable(q.errorString()));
            return 1;
        }
        const double w = double(wall.nsecsElapsed()) / 1e9, c = processCpu() - cpu0;
        ours.wall = std::min(ours.wall, w);
        ours.cpu = std::min(ours.cpu, c);
        const qint64 hwm = peakOk ? statusKb("VmHWM:") : statusKb("VmRSS:");
        // The largest growth over all repeats is kept.
        peakKb = std::max(peakKb, hwm - baseKb);
        rows = q.recordCount();
        // Row count and held bytes come from the last repeat.
        held = q.rowSet().byteSize();
        // touch the data so the fetch cannot be optimised away
        if (q.rowSet().text(int(rows - 1), 0).isEmpty())
            return 1;
    }

    // Converts KiB to bytes for the memory ratio.
    const double peakBytes = double(peakKb) * 1024.0;
    std::printf("rows fetched:          %lld\n", static_cast<long long>(rows));
    std::printf("CSV text (sqlite3):    %lld bytes\n", static_cast<long long>(csvBytes));
    std::printf("row set held:          %.1f MB (%.1f bytes a row)\n", double(held) / 1048576.0,
                rows > 0 ? double(held) / double(rows) : 0.0);
    std::printf("reference sqlite3:     %.3f s CPU, %.3f s wall (best of %d)\n", ref.cpu, ref.wall, repeats);
    std::printf("RowSet fetch:          %.3f s CPU, %.3f s wall (best of %d)\n", ours.cpu, ours.wall, repeats);
    std::printf("peak memory of fetch:  %.1f MB\n", peakBytes / 1048576.0);
    std::printf("time ratio (CPU):      %.2f   (goal <= 1.5)\n", ours.cpu / ref.cpu);
    std::printf("time ratio (wall):     %.2f\n", ours.wall / ref.wall);
    // The memory ratio is peak fetch growth over the size of the sqlite3 CSV text.
    std::printf("memory ratio:          %.2f   (goal <= 1.5)\n", peakBytes / double(csvBytes));
    return 0;
}
