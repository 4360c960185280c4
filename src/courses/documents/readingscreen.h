// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documentcourse.h"

namespace saboq {

// The reading-basics course "O'qish asoslari": 52 lessons, each a local document. A lesson
// click opens the lesson's document first and switches the panels only once the request is
// accepted.
class TForm5 final : public DocumentCourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm5)

public:
    explicit TForm5(Shell& shell);
};

} // namespace saboq
