// The formatting locale: the command line's name wins, then the base
// folder's Zemvora.ini, then LC_ALL, LC_TIME, LANG, then C; names Qt has no
// data for are refused where someone chose them and ignored where the
// environment happens to hold them.

#include "core/formatlocale.h"
#include "zemvtest.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QtTest>

using namespace Zemv;

// Every row builds its environment from scratch and writes a fresh base folder, so the machine's
// own locale variables never change the result.
class TestFormatLocale : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("ini");      // [Options] Locale=; empty: no key
        QTest::addColumn<QStringList>("env");  // NAME=value
        QTest::addColumn<QString>("expected"); // QLocale::name(), or "error: ..."
        // With no option, no ini key and no environment, resolve falls back to C.
        QTest::newRow("nothing set: C") << QString() << QString() << QStringList() << "C";
        // The option beats both the ini setting and LC_ALL.
        QTest::newRow("the option") << "pt_BR" << "de_DE" << QStringList{"LC_ALL=fr_FR.UTF-8"} << "pt_BR";
        // A dash is accepted, and the name comes back with an underscore.
        QTest::newRow("the option with a dash") << "pt-BR" << QString() << QStringList() << "pt_BR";
        QTest::newRow("the base folder's setting") << QString() << "de_DE" << QStringList{"LC_ALL=fr_FR.UTF-8"} << "de_DE";
        QTest::newRow("LC_ALL before LC_TIME and LANG") << QString() << QString()
                                                        << QStringList{"LANG=de_DE.UTF-8", "LC_TIME=fr_FR", "LC_ALL=pt_BR.UTF-8"} << "pt_BR";
        QTest::newRow("LC_TIME before LANG") << QString() << QString() << QStringList{"LANG=de_DE.UTF-8", "LC_TIME=fr_FR"} << "fr_FR";
        // The codeset and modifier after the name are dropped: de_DE.UTF-8@euro gives de_DE.
        QTest::newRow("LANG with a modifier") << QString() << QString() << QStringList{"LANG=de_DE.UTF-8@euro"} << "de_DE";
        QTest::newRow("C.UTF-8 in the environment") << QString() << QString() << QStringList{"LANG=C.UTF-8"} << "C";
        // An unknown name found in the environment is passed over to C, while the same name given
        // as the option is an error (next row).
        QTest::newRow("an unknown name in the environment: C") << QString() << QString() << QStringList{"LANG=xx_QQ"} << "C";
        QTest::newRow("an unknown option") << "xx_QQ" << QString() << QStringList() << "error: unknown locale \"xx_QQ\"";
        // A known language with an unknown country is still refused rather than narrowed to the
        // language.
        QTest::newRow("an unknown country") << "pt_QQ" << QString() << QStringList() << "error: unknown locale \"pt_QQ\"";
        // An error from the ini names the section and key it came from.
        QTest::newRow("an unknown base folder setting") << QString() << "nowhere" << QStringList()
                                                         << "error: [Options] Locale: unknown locale \"nowhere\"";
    }
    void resolve()
    {
        QFETCH(QString, option);
        QFETCH(QString, ini);
        QFETCH(QStringList, env);
        QFETCH(QString, expected);
        const QString base = ZemvTest::makeTempFolder();
        QFile f(base + QStringLiteral("/Zemvora.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file always has a [Tables] section and an [Options] header; only the Locale key
        // varies, and it is left out when ini is empty.
        f.write("[Tables]\nTable0=Sched\n\n[Options]\n");
        if (!ini.isEmpty())
            f.write("Locale=" + ini.toUtf8() + "\n");
        f.close();
        QProcessEnvironment environment;
        for (const QString &e : env)
            environment.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        const Result<QLocale> got = FormatLocale::resolve(option, base, environment);
        if (expected.startsWith(QLatin1String("error: "))) {
            QVERIFY(!got);
            // mid(7) strips "error: " and leaves the message, which only has to appear somewhere
            // in errorString().
            QVERIFY2(got.errorString().contains(expected.mid(7)), qPrintable(got.errorString()));
        } else {
            QVERIFY2(got, qPrintable(got.errorString()));
            QCOMPARE(got.value().name(), expected);
        }
    }

    // With an empty option and no base folder, no ini is read and LC_ALL decides. The month name
    // and decimal point show that the locale's data is used, not just its name.
    void withoutABaseFolderTheEnvironmentDecides()
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
        const Result<QLocale> got = FormatLocale::resolve({}, {}, environment);
        QVERIFY(got);
        QCOMPARE(got.value().monthName(3), QString::fromUtf8("março"));
        QCOMPARE(got.value().decimalPoint(), QStringLiteral(","));
    }
};

ZEMV_TEST_MAIN(TestFormatLocale)
#include "tst_formatlocale.moc"
