// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// Whether the machine has a sound output: looked up at the first ding, then kept.
inline bool SoundChecked = false;
inline bool SoundAvailable = false;

// Folders searched for "ding.wav", in order: the working folder, the installed data
// folder, ../share/tarvo beside the program, and the source tree's resources folder.
QStringList SoundFolders();
// The first "ding.wav" found in SoundFolders(); empty when there is none.
QString FindDingFile();

// The warning sound: "ding.wav" played to its end on a sound output, else the system
// beep. A missing file plays nothing. Never waits more than a few seconds.
void PlayDing();

} // namespace tarvo
