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

namespace {

using Screens = std::vector<std::unique_ptr<Screen>>;

// Form1 to Form3: the splash, the menu and the primer, whose creation opens the preset clip and
// checks the hotspot table, so a start-up that cannot go on stops before anything is shown.
Screens makeStartingScreens(Shell& shell)
{
    Screens screens;
    screens.push_back(std::make_unique<TForm1>(shell));
    screens.push_back(std::make_unique<TForm2>(shell));
    screens.push_back(std::make_unique<TForm3>(shell));
    return screens;
}

Screens makeRemainingScreens(Shell& shell)
{
    Screens screens;
    screens.push_back(std::make_unique<TForm4>(shell));
    screens.push_back(std::make_unique<TForm5>(shell));
    screens.push_back(std::make_unique<TForm6>(shell));
    screens.push_back(std::make_unique<TForm7>(shell));
    return screens;
}

void registerAll(Shell& shell, const Screens& screens)
{
    for (const auto& screen : screens)
        shell.registerScreen(*screen);
}

} // namespace

Screens createScreens(Shell& shell)
{
    Screens screens = makeStartingScreens(shell);
    for (auto& screen : makeRemainingScreens(shell))
        screens.push_back(std::move(screen));
    registerAll(shell, screens);
    return screens;
}

Screens createStartingScreens(Shell& shell)
{
    Screens screens = makeStartingScreens(shell);
    registerAll(shell, screens);
    return screens;
}

void createRemainingScreens(Shell& shell, Screens& screens)
{
    Screens remaining = makeRemainingScreens(shell);
    registerAll(shell, remaining);
    for (auto& screen : remaining)
        screens.push_back(std::move(screen));
}

void prepareScreensAhead()
{
    readPrimerHotspotsAhead();
}

} // namespace saboq
