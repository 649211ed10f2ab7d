// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace tarvo {

namespace {

const QString DingName = QStringLiteral("ding.wav");
// The sound lasts well under a second; a stuck output must not freeze the program.
constexpr int PlayGuardMs = 3000;

bool hasSoundOutput()
{
    // The offscreen platform counts as having no output, so a ding there falls back to the beep
    // without asking the audio devices.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    return !QMediaDevices::audioOutputs().isEmpty();
}

// A local event loop holds the caller until the effect stops, fails or the guard fires; user input
// is excluded, so clicks and keys are not handled while it waits.
void playToEnd(const QString &file)
{
    QSoundEffect effect;
    QEventLoop loop;
    bool started = false;
    // Play starts once, only in the Ready state; start is tried right after setSource and again on
    // each status change, and started stops a second play.
    const auto start = [&] {
        if (!started && effect.status() == QSoundEffect::Ready) {
            started = true;
            effect.play();
        }
    };
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Error)
            loop.quit();
        start();
    });
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        // playingChanged also fires when playing begins; only a change to not playing after start
        // ends the wait.
        if (started && !effect.isPlaying())
            loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    effect.setSource(QUrl::fromLocalFile(file));
    start();
    // An immediate error returns before the loop, so a bad file costs no three-second wait.
    if (effect.status() == QSoundEffect::Error)
        return;
    guard.start(PlayGuardMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // This stops the sound when the guard timer ended the loop before the effect finished.
    effect.stop();
}

} // namespace

QStringList SoundFolders()
{
    QStringList folders{QDir::currentPath(), QStringLiteral(TARVO_DATA_DIR)};
    // applicationDirPath needs an application object, so that folder is left out without one.
    if (QCoreApplication::instance())
        folders << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tarvo"));
    folders << QStringLiteral(TARVO_RESOURCE_DIR);
    return folders;
}

QString FindDingFile()
{
    for (const QString &folder : SoundFolders()) {
        const QFileInfo file(QDir(folder), DingName);
        if (file.isFile() && file.isReadable())
            return file.absoluteFilePath();
    }
    return QString();
}

void DingPlayer::play()
{
    // The lookup runs at the first play only; later plays reuse the stored answer.
    if (!hasOutput_)
        hasOutput_ = hasSoundOutput();
    if (!*hasOutput_) {
        QApplication::beep();
        return;
    }
    const QString file = FindDingFile();
    // When no file is found, nothing is played, not even the beep.
    if (!file.isEmpty())
        playToEnd(file);
}

} // namespace tarvo
