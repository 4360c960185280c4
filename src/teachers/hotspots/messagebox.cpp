// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace saboq::hotspots {

namespace {

// A canned answer stands in for one dialog: show or list, whichever runs first, takes it and opens
// no window. NoButton means none is pending, so it cannot itself be given as an answer.
MessageBox::Button g_nextAnswer = QMessageBox::NoButton;
// Optional rather than a plain string, so that a pending empty name, which reads as a cancelled
// chooser, differs from nothing pending.
std::optional<QString> g_nextFileName;
std::optional<SuggestAllChoice> g_nextSuggestAll;
// The texts of the dialogs asked for, noted before any canned answer is looked at, so dialogs that
// never open are here too. It grows until takeShown empties it.
QStringList g_shown;
// While on, a dialog with no canned answer returns at once as if dismissed: show gives its default
// button, saveFileName an empty name, askSuggestAll false.
bool g_answerUnexpected = false;

const QString kTitle = QStringLiteral("Saboq — bosiladigan joylar muharriri");

// An empty result means there is no Uzbek caption here, and show then leaves the toolkit's own
// text on the button.
QString buttonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("Yaxshi");
    case QMessageBox::Yes:
        return QStringLiteral("Ha");
    case QMessageBox::No:
        return QStringLiteral("Yo'q");
    case QMessageBox::Save:
        return QStringLiteral("Saqlash");
    case QMessageBox::Discard:
        return QStringLiteral("Saqlamaslik");
    case QMessageBox::Cancel:
        return QStringLiteral("Bekor qilish");
    default:
        return {};
    }
}

// The kind of a file by its name, in Uzbek: the system's descriptions have no Uzbek.
class UzbekFileTypes final : public QFileIconProvider
{
public:
    QString type(const QFileInfo& info) const override
    {
        // Folders are settled first, since a folder name may contain a dot and would otherwise be
        // described by its suffix.
        if (info.isDir())
            return QStringLiteral("Papka");
        // Only the part after the last dot counts: "places.tsv" gives "TSV fayli", while "README"
        // gives "Fayl".
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Fayl") : QStringLiteral("%1 fayli").arg(suffix.toUpper());
    }
};

// The chooser's "modified" column in Uzbek: the toolkit writes it in the system's locale, which
// names the months in English on most teachers' machines.
class UzbekDates final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The cast gives null when the source is not a file system model; the data then passes
        // through unchanged.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Column 3 is the modification date in QFileSystemModel. The index belongs to this proxy,
        // so it must be mapped to the source before the file model can use it.
        if (files != nullptr && role == Qt::DisplayRole && index.column() == 3)
            return MessageBox::fileDate(files->lastModified(mapToSource(index)));
        return QIdentityProxyModel::data(index, role);
    }
};

// A dialog of the tools' own, titled like their boxes, with its text on top; the caller adds the rest.
QVBoxLayout* startDialog(QDialog& dialog, const QString& text)
{
    dialog.setWindowTitle(kTitle);
    // Constructed on the dialog, the layout becomes the dialog's own and is deleted with it, so
    // callers only add to the returned pointer.
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    return layout;
}

} // namespace

void MessageBox::prepareChooser(QFileDialog& chooser)
{
    // The chooser does not take ownership of its icon provider, so one static instance outlives
    // every chooser that points to it.
    static UzbekFileTypes types;
    // A native dialog would use neither the icon provider nor the proxy model, so this has to be
    // set before them.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setIconProvider(&types);
    chooser.setProxyModel(new UzbekDates(&chooser)); // the chooser owns it
    chooser.resize(860, 520);
}

QString MessageBox::fileDate(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    // The day has no leading zero and the hour does: the 5th at 9:07 begins with "5-" and ends
    // with "09:07". The script is named because Uzbek is also written in Cyrillic.
    return QLocale(QLocale::Uzbek, QLocale::LatinScript, QLocale::Uzbekistan)
        .toString(time, QStringLiteral("d-MMMM yyyy, HH:mm"));
}

// Question, warning and information all end here. A canned answer wins over the unexpected-answer
// mode, and a real box opens only when neither applies.
MessageBox::Button MessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons, Button defaultButton,
                                    const ButtonTexts& texts)
{
    g_shown << text;
    if (g_nextAnswer != QMessageBox::NoButton) {
        const Button answer = g_nextAnswer;
        g_nextAnswer = QMessageBox::NoButton;
        return answer;
    }
    if (g_answerUnexpected)
        return defaultButton;
    QMessageBox box(icon, kTitle, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    for (QAbstractButton* b : box.buttons()) {
        const Button which = box.standardButton(b);
        // The caller's caption for a button wins over the common one, so a single question can
        // reword, say, its Yes without changing the others.
        const QString uz = texts.value(which, buttonText(which));
        if (!uz.isEmpty())
            b->setText(uz);
    }
    return Button(box.exec());
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons, Button defaultButton,
                                        const ButtonTexts& texts)
{
    return show(parent, QMessageBox::Question, text, buttons, defaultButton, texts);
}

void MessageBox::warning(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok, {});
}

void MessageBox::information(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok, {});
}

void MessageBox::list(QWidget* parent, const QString& text, const QStringList& lines)
{
    // Recorded as one entry: the text "A" with lines "b" and "c" becomes three lines in a single
    // string.
    g_shown << text + u'\n' + lines.join(u'\n');
    // The exchange stands left of the "or" so that a pending answer is used up even when the mode
    // is on. Its value does not matter, as a list has nothing to choose.
    if (std::exchange(g_nextAnswer, QMessageBox::NoButton) != QMessageBox::NoButton || g_answerUnexpected)
        return;
    QDialog dialog(parent);
    QVBoxLayout* layout = startDialog(dialog, text);
    auto* items = new QListWidget(&dialog);
    items->setObjectName(QStringLiteral("lines"));
    items->addItems(lines);
    items->setWordWrap(true);
    layout->addWidget(items, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(buttonText(QMessageBox::Ok));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(620, 420);
    dialog.exec();
}

// Returns the chosen path, or an empty string when the teacher cancels. Nothing is written here.
QString MessageBox::saveFileName(QWidget* parent, const QString& title, const QString& suggested)
{
    g_shown << title;
    if (g_nextFileName)
        return *std::exchange(g_nextFileName, std::nullopt);
    if (g_answerUnexpected)
        return {};
    QFileDialog chooser(parent, title, suggested);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    prepareChooser(chooser);
    chooser.setNameFilter(QStringLiteral("Bosiladigan joylar jadvali (*.tsv)"));
    // Added to a name typed without a suffix: "places" comes back as "places.tsv".
    chooser.setDefaultSuffix(QStringLiteral("tsv"));
    chooser.selectFile(suggested);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {};
    return chooser.selectedFiles().constFirst();
}

// True when the teacher agrees. The choice is written only then and keeps its old value on false;
// the pointer must not be null.
bool MessageBox::askSuggestAll(QWidget* parent, SuggestAllChoice* choice)
{
    const QString text =
        QStringLiteral("Sahifalarning joylari rasmlaridan taklif qilinadi. Qo'lda o'zgartirilgan, rasmga "
                       "allaqachon mos va rasmi ishonchli o'qilmagan sahifalarga tegilmaydi, agar shu yerda "
                       "belgilamasangiz.");
    g_shown << text;
    if (g_nextSuggestAll) {
        *choice = *std::exchange(g_nextSuggestAll, std::nullopt);
        return true;
    }
    if (g_answerUnexpected)
        return false;
    QDialog dialog(parent);
    QVBoxLayout* layout = startDialog(dialog, text);
    auto* handChanged =
        new QCheckBox(QStringLiteral("Qo'lda o'zgartirilgan sahifalarni ham qayta taklif qilish"), &dialog);
    auto* fitting = new QCheckBox(
        QStringLiteral("Rasmga mos yoki tekshirib bo'lmagan sahifalarni ham qayta taklif qilish"), &dialog);
    handChanged->setObjectName(QStringLiteral("handChanged"));
    fitting->setObjectName(QStringLiteral("fitting"));
    layout->addWidget(handChanged);
    layout->addWidget(fitting);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Taklif qilish"));
    buttons->button(QDialogButtonBox::Cancel)->setText(buttonText(QMessageBox::Cancel));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *choice = {handChanged->isChecked(), fitting->isChecked()};
    return true;
}

// Replaces an answer not yet used, and NoButton withdraws it. The file chooser and the suggest-all
// dialog have their own canned answers and leave this one pending.
void MessageBox::setNextAnswer(Button button)
{
    g_nextAnswer = button;
}

void MessageBox::setNextFileName(const QString& path)
{
    g_nextFileName = path;
}

void MessageBox::setNextSuggestAll(SuggestAllChoice choice)
{
    g_nextSuggestAll = choice;
}

// Unlike the canned answers, this stays in force until it is set again.
void MessageBox::setAnswerUnexpected(bool on)
{
    g_answerUnexpected = on;
}

// Hands over the texts and empties the record in one step, so the next call returns only what was
// asked after this one.
QStringList MessageBox::takeShown()
{
    return std::exchange(g_shown, {});
}

} // namespace saboq::hotspots
