#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Zemv {

// The settings-file form shared by every ini file of the system (configuration,
// report definitions, filter files, outbox headers, the mail account file).
//
// Contract:
// - the whole file is read into memory and written back whole;
// - section and key names compare without regard to letter case;
// - a value is everything after the first "=" of its line, unchanged;
// - sections keep the order they were first seen; new sections are appended
//   in the order of their first write; new keys are appended to their section;
// - lines the reader does not understand (comments, text before the first
//   section, lines without "=") are kept where they stood;
// - every section is followed by one empty line when written;
// - save() writes through a temporary file renamed over the target, so a
//   crash leaves either the old or the new file.
class IniText
{
public:
    IniText() = default;

    // Reads a file; a missing file reads as empty and is not an error.
    // Returns false (with errorString()) only when an existing file cannot be read.
    bool load(const QString &path);
    bool save(const QString &path) const;
    QString errorString() const { return m_error; }

    void setText(const QString &text);
    QString text() const;

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool hasSection(const QString &section) const;
    // Whether some line that is no header ends in "[section]": stray
    // characters in front of the header (a damaged or hand-edited file) that
    // hide the section and everything in it.
    bool hasHiddenHeader(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // integer: decimal with optional sign, or 0x followed by hex digits; else the default
    int intValue(const QString &section, const QString &key, int defaultValue) const;
    // flag: an integer, anything other than 0 is on
    bool flagValue(const QString &section, const QString &key, bool defaultValue) const;
    double numberValue(const QString &section, const QString &key, double defaultValue) const;

    void setValue(const QString &section, const QString &key, const QString &value);
    void setIntValue(const QString &section, const QString &key, int value);
    void setFlagValue(const QString &section, const QString &key, bool value);
    // shortest general form: 1, 0.75, 1.5
    void setNumberValue(const QString &section, const QString &key, double value);

    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    void clear();

    static bool parseInt(const QString &text, int *result);
    static QString formatNumber(double value);

private:
    struct Line {
        QString key; // empty for a line that is not key=value
        QString value;
        QString raw; // original text of a foreign line
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };

    int findSection(const QString &name) const;
    static int findKey(const Section &section, const QString &key);
    Section &ensureSection(const QString &name);

    QList<Line> m_preamble; // lines before the first section header
    QList<Section> m_sections;
    // Case-folded section name -> index in m_sections: lookups stay constant
    // time however many sections a file has.
    QHash<QString, int> m_index;
    void reindex();
    mutable QString m_error; // set by the const save()
};

} // namespace Zemv
