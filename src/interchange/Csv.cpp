// SPDX-License-Identifier: GPL-3.0-or-later
#include "interchange/Csv.h"

#include <QStringDecoder>

namespace tarvo {

// Runs a character state machine. A quote opens a quoted field only at the start of a field;
// elsewhere it is literal. Inside quotes, separators and line breaks are data and "" gives one
// quote. Line counts every newline, including quoted ones, and each record keeps the line it
// starts on. A '\r' is dropped only before '\n'.
std::vector<CsvRecord> ReadCsv(const QString &text, QChar separator)
{
    std::vector<CsvRecord> records;
    CsvRecord record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    record.Line = 1;
    const auto endField = [&] {
        record.Fields << field;
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        // An empty line is no record.
        if (record.Fields.size() > 1 || !record.Fields.front().isEmpty())
            records.push_back(record);
        record.Fields.clear();
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            endRecord();
            ++line;
            record.Line = line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Closes a last record that has no final newline.
    if (fieldStarted || !field.isEmpty() || !record.Fields.isEmpty())
        endRecord();
    return records;
}

// Counts separators outside quotes on the first line only. Ties go to the comma, and a tab must
// beat both other counts. For example, "a;b;c,d" has two semicolons and one comma, giving ';'.
QChar GuessSeparator(const QString &text)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\n'))
            break;
        else if (c == QLatin1Char(','))
            ++commas;
        else if (c == QLatin1Char(';'))
            ++semicolons;
        else if (c == QLatin1Char('\t'))
            ++tabs;
    }
    if (tabs > commas && tabs > semicolons)
        return QLatin1Char('\t');
    if (semicolons > commas)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

// Text that is not valid UTF-8 is read as Latin-1 instead. A leading byte-order mark is removed
// only in the UTF-8 case.
QString DecodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString CsvField(const QString &text)
{
    // Quotes a field only when it holds a comma, quote, CR or LF, because CsvLine always joins
    // with commas and ends each line with CRLF.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << CsvField(f);
    return out.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

} // namespace tarvo
