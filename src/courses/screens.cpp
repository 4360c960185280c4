// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens.h"

#include "courses/documents/readingscreen.h"
#include "courses/documents/tajwidscreen.h"
#include "courses/placeholders/placeholderscreens.h"
#include "courses/primer/primerscreen.h"
#include "shell/menu.h"
#include "shell/shell.h"
#include "shell/splash.h"

namespace saboq {

std::vector<std::unique_ptr<Screen>> createScreens(Shell& shell)
{
    std::vector<std::unique_ptr<Screen>> screens = createScreensUnfinished(shell);
    finishScreens(screens);
    return screens;
}

std::vector<std::unique_ptr<Screen>> createScreensUnfinished(Shell& shell)
{
    std::vector<std::unique_ptr<Screen>> screens;
    screens.push_back(std::make_unique<TForm1>(shell));
    screens.push_back(std::make_unique<TForm2>(shell));
    screens.push_back(std::make_unique<TForm3>(shell));
    screens.push_back(std::make_unique<TForm4>(shell));
    screens.push_back(std::make_unique<TForm5>(shell));
    screens.push_back(std::make_unique<TForm6>(shell));
    screens.push_back(std::make_unique<TForm7>(shell));
    for (const auto& screen : screens)
        shell.registerScreen(*screen);
    return screens;
}

void finishScreens(std::span<const std::unique_ptr<Screen>> screens)
{
    for (const auto& screen : screens) {
        if (auto* primer = qobject_cast<TForm3*>(screen.get()))
            primer->buildControls();
    }
}

void prepareScreensAhead()
{
    readPrimerHotspotsAhead();
}

} // namespace saboq
