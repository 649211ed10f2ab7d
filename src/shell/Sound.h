// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo {

// Folders searched for "ding.wav", in order: the working folder, the installed data
// folder, ../share/tarvo beside the program, and the source tree's resources folder.
QStringList SoundFolders();
// The first "ding.wav" found in SoundFolders(); empty when there is none.
QString FindDingFile();

// The warning sound: "ding.wav" played to its end on a sound output, else the system
// beep. A missing file plays nothing. Never waits more than a few seconds. Whether the
// machine has a sound output is looked up at the first ding and then kept.
class DingPlayer {
public:
    void play();
    // Known after the first play.
    std::optional<bool> hasOutput() const { return hasOutput_; }

private:
    std::optional<bool> hasOutput_;
};

} // namespace tarvo
