// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen.h"

namespace saboq {

// The main menu: five course buttons over an arch picture, and an exit mark.
class TForm2 final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm2)

public:
    explicit TForm2(Shell& shell);
};

} // namespace saboq
