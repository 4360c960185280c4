// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/courseframe.h"

namespace saboq {

class ClipPlayer;

// The primer "Ikkinchi muallim": a cover and the page panels above the navigation bar, whose
// 62 lesson buttons open the pages; its clip player plays the hotspots' clips.
class TForm3 final : public CourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm3)

public:
    // Opened while the screen is created: start-up fails when it cannot be.
    static inline const QString kPresetClip = QStringLiteral("Muallim(sound)\\01.1\\01.03.mp3");

    explicit TForm3(Shell& shell);
    ~TForm3() override;

    ClipPlayer& player() const { return *m_player; }

private:
    ClipPlayer* m_player;
};

} // namespace saboq
