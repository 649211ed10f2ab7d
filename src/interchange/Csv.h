// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvo {

// One record of a comma-separated file and the line of the file it starts on (1 = the first).
struct CsvRecord {
    int Line = 0;
    QStringList Fields;
};

// Reads text in the RFC 4180 form: fields separated by the separator, quoted fields may hold
// separators, quotes (doubled) and line breaks; CRLF or LF ends a record. Empty lines are
// skipped. A quote left open is read to the end of the text.
std::vector<CsvRecord> ReadCsv(const QString &text, QChar separator = QLatin1Char(','));
// The separator a statement file most likely uses: the one of ',', ';' and tab that its first
// line holds most often outside quotes (',' when none).
QChar GuessSeparator(const QString &text);
// The file's text: UTF-8 (a byte order mark dropped), or Latin-1 when it is not valid UTF-8.
QString DecodeText(const QByteArray &bytes);

// One field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString &text);
// A record: the fields joined by commas and ended by CRLF.
QString CsvLine(const QStringList &fields);

} // namespace tarvo
