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
    finishScreens(shell, screens);
    return screens;
}

std::vector<std::unique_ptr<Screen>> createScreensUnfinished(Shell& shell)
{
    std::vector<std::unique_ptr<Screen>> screens;
    screens.push_back(std::make_unique<TForm1>(shell));
    screens.push_back(std::make_unique<TForm2>(shell));
    screens.push_back(std::make_unique<TForm3>(shell));
    // Registration waits until all three constructors have succeeded: if one throws, the shell has
    // been given none of these screens, and the vector destroys those already made.
    for (const auto& screen : screens)
        shell.registerScreen(*screen);
    return screens;
}

// Expects the vector from createScreensUnfinished. A second call would append and register four
// more screens.
void finishScreens(Shell& shell, std::vector<std::unique_ptr<Screen>>& screens)
{
    // The primer is found by type, not by index; its buildControls returns at once when the
    // controls already exist.
    for (const auto& screen : screens) {
        if (auto* primer = qobject_cast<TForm3*>(screen.get()))
            primer->buildControls();
    }
    // A separate list keeps screens and the shell unchanged if one of these constructors throws.
    std::vector<std::unique_ptr<Screen>> documentScreens;
    documentScreens.push_back(std::make_unique<TForm4>(shell));
    documentScreens.push_back(std::make_unique<TForm5>(shell));
    documentScreens.push_back(std::make_unique<TForm6>(shell));
    documentScreens.push_back(std::make_unique<TForm7>(shell));
    for (auto& screen : documentScreens) {
        // Registered before the move, which leaves this pointer null. The screen object itself
        // stays at the same address.
        shell.registerScreen(*screen);
        screens.push_back(std::move(screen));
    }
}

void prepareScreensAhead()
{
    readPrimerHotspotsAhead();
}

} // namespace saboq
