// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/Surface.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace tarvo {

// A surface that draws nothing and keeps everything: each text run with its page,
// position, width, font and weight, each rule, and the page and end commands. Render()
// lays the pages out again as plain text, for reading and for golden files:
//   - one character per 120 twips (96 across the report width); left-aligned runs start at
//     their column, right-aligned ones end at theirs, centred ones centre on theirs;
//   - runs on one line share a text line; each rule gets a line of its own: "=" heavy,
//     "-" thin, "." dotted; bold runs are marked *like this*;
//   - empty lines stand for the blank lines between, in lines of the 10-point body font;
//   - "<<new page>>", "<<end of document>>" and "<<discarded>>" stand for the commands.
class RecordingSurface : public Surface {
public:
    struct TextRun {
        int page = 1;
        double x = 0, y = 0, width = 0;
        QString text;
        QString font;
        double size = 10;
        bool bold = false;
        Anchor anchor = Anchor::Left;
    };
    struct RuleRun {
        int page = 1;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int width = 1;
        LineStyle style = LineStyle::Solid;
    };

    // A Letter page with quarter-inch margins by default.
    explicit RecordingSurface(double width = ReportWidth, double height = 15120);

    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }
    void EndDoc() override;
    void AbortDoc() override;

    const std::vector<TextRun> &texts() const { return texts_; }
    const std::vector<RuleRun> &rules() const { return rules_; }
    // "new page", "end" and "discard", in the order they came.
    const QStringList &commands() const { return commands_; }
    int page() const { return page_; }

    QStringList RenderLines() const;
    QString Render() const { return RenderLines().join(QLatin1Char('\n')) + QLatin1Char('\n'); }

    // From now on each finished page is rendered, handed to the sink with the command that
    // ended it, and forgotten, so a long report needs the memory of one page. A discarded
    // document hands over only "<<discarded>>", with discarded set.
    using PageSink = std::function<void(const QStringList &lines, bool discarded)>;
    void StreamPages(PageSink sink);

protected:
    void drawText(double x, double y, const QString &text, Anchor anchor) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void startPage() override;

private:
    QStringList renderPage(int page) const;
    void flushPage(const QString &command);

    PageSink sink_;
    double width_, height_;
    int page_ = 1;
    std::vector<TextRun> texts_;
    std::vector<RuleRun> rules_;
    QStringList commands_;
};

} // namespace tarvo
