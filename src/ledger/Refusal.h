// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace tarvo {

// A store refusing a change its rules forbid (a duplicate account number, the last category,
// an account that cannot take a voucher line, ...). Nothing was written. The text is what
// the user is told, in an information box or, for Sorry, in a box captioned "Sorry".
class Refusal : public std::runtime_error {
public:
    enum class Box { Inform, Sorry };
    explicit Refusal(const QString &text, Box box = Box::Inform);

    const QString &text() const { return text_; }
    Box box() const { return box_; }

private:
    QString text_;
    Box box_;
};

// Shows a refusal in its box.
void ShowRefusal(const Refusal &refusal);

// Runs the work of one command and shows the single message for whatever stopped it: a
// refusal in its box, an engine error (ErrorText) in a critical box. True
// when the work ran to its end. Fatal exits are not caught.
bool RunCommand(const std::function<void()> &work);

} // namespace tarvo
