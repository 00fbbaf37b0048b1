#include "add_program_dialog.h"

#include "base_path.h"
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

bool is_separator(QChar c)
{
    return c == u'/' || c == u'\\';
}

qsizetype next_separator(const QString& path, qsizetype from)
{
    for (qsizetype i = from; i < path.size(); ++i) {
        if (is_separator(path[i]))
            return i;
    }
    return -1;
}

// The length of the drive at the start of the path, 0 when there is none.
qsizetype drive_length(const QString& path)
{
    if (path.size() < 2)
        return 0;
    if (is_separator(path[0]) && is_separator(path[1])) {
        // A UNC prefix reaches to the separator after the share; with no
        // share, or no separator after it, the whole path is the drive.
        static const QString long_unc = QStringLiteral("\\\\?\\UNC\\");
        QString head = path.left(long_unc.size());
        head.replace(u'/', u'\\');
        const qsizetype start = head.compare(long_unc, Qt::CaseInsensitive) == 0 ? long_unc.size() : 2;
        const qsizetype server_end = next_separator(path, start);
        if (server_end < 0)
            return path.size();
        const qsizetype share_end = next_separator(path, server_end + 1);
        return share_end < 0 ? path.size() : share_end;
    }
    // One character, counted as a code point so that a character outside
    // the BMP behaves as a letter would, then a colon.
    const qsizetype first = path[0].isHighSurrogate() && path[1].isLowSurrogate() ? 2 : 1;
    if (path.size() > first && path[first] == u':')
        return first + 1;
    return 0;
}

const char* const STYLE_SHEET = R"(
QDialog { background-color: #1E1E1E; color: #FFFFFF; }
QLabel, QLineEdit, QPushButton { background-color: #2E2E2E; color: #FFFFFF; }
QPushButton { background-color: #2E2E2E; border: 1px solid #007ACC; padding: 5px; }
QPushButton:hover { background-color: #007ACC; }
QLineEdit { border: 1px solid #555; padding: 5px; }
)";

} // namespace

QString program_name_from_path(const QString& path)
{
    qsizetype start = drive_length(path);
    for (qsizetype i = path.size() - 1; i >= start; --i) {
        if (is_separator(path[i])) {
            start = i + 1;
            break;
        }
    }
    const QString component = path.mid(start);

    const qsizetype dot = component.lastIndexOf(u'.');
    for (qsizetype i = 0; i < dot; ++i) {
        if (component[i] != u'.')
            return component.left(dot);
    }
    return component;
}

QString program_file_filter(bool windows)
{
    const QString executables = translate(QStringLiteral("Executables (*.exe)"));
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
    if (!file.isEmpty())
        path_input->setText(file);
}

void AddProgramDialog::validate_and_accept()
{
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
