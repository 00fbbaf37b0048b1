/*
 * Asks for one program file. The path can be typed or filled in from a file chooser. Add accepts
 * only when the field holds text, and get_data then turns that text into an entry name and the
 * path. The constructor sets the title, icon and dark style sheet, and places every widget in one
 * vertical layout owned by the dialog.
 */
#include "add_program_dialog.h"

#include "base_path.h"
#include "dock_entries.h"
#include "picture_variants.h"
#include "translator.h"

#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const STYLE_SHEET = R"(
QDialog { background-color: #1E1E1E; color: #FFFFFF; }
QLabel, QLineEdit, QPushButton { background-color: #2E2E2E; color: #FFFFFF; }
QPushButton { background-color: #2E2E2E; border: 1px solid #007ACC; padding: 5px; }
QPushButton:hover { background-color: #007ACC; }
QLineEdit { border: 1px solid #555; padding: 5px; }
)";

} // namespace

QString program_file_filter(bool windows)
{
    const QString executables = translate(QStringLiteral("Executables (*.exe)"));
    // QFileDialog separates filters with ";;" and selects the first one by default, so elsewhere
    // executables stay the default and "All Files (*)" is the second choice.
    if (windows)
        return executables;
    return executables + QStringLiteral(";;") + translate(QStringLiteral("All Files (*)"));
}

AddProgramDialog::AddProgramDialog()
    : QDialog()
{
    setWindowTitle(translate(QStringLiteral("Add Program")));
    setWindowIcon(window_logo());
    setStyleSheet(QString::fromLatin1(STYLE_SHEET));

    // The layout is installed on the dialog, so each widget added below without a parent is
    // reparented to the dialog and deleted with it.
    auto* layout = new QVBoxLayout(this);

    // The same in every language.
    layout->addWidget(new QLabel(QStringLiteral("Path:")));

    path_input = new QLineEdit;
    path_input->setPlaceholderText(translate(QStringLiteral("Program Path")));
    layout->addWidget(path_input);

    auto* browse_button = new QPushButton(translate(QStringLiteral("Browse...")));
    connect(browse_button, &QPushButton::clicked, this, &AddProgramDialog::browse_file);
    layout->addWidget(browse_button);

    auto* add_button = new QPushButton(translate(QStringLiteral("Add")));
    connect(add_button, &QPushButton::clicked, this, &AddProgramDialog::validate_and_accept);
    layout->addWidget(add_button);
}

void AddProgramDialog::browse_file()
{
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    const QString file = QFileDialog::getOpenFileName(this, translate(QStringLiteral("Select Program")), QString(),
                                                      program_file_filter(windows));
    // A cancelled chooser returns an empty string, and the text already in the field is then kept.
    if (!file.isEmpty())
        path_input->setText(file);
}

void AddProgramDialog::validate_and_accept()
{
    // Only an empty field is refused: spaces alone pass, and the file is not checked to exist.
    if (path_input->text().isEmpty()) {
        QMessageBox::warning(this, translate(QStringLiteral("Empty Fields")),
                             translate(QStringLiteral("Please select a file.")));
        return;
    }
    accept();
}

std::pair<QString, QString> AddProgramDialog::get_data() const
{
    const QString path = path_input->text();
    return {program_name_from_path(path), path};
}
