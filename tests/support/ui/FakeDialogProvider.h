#pragma once

#include "controls/DialogProvider.h"

#include <QList>
#include <QPrinter>
#include <QQueue>
#include <functional>

// Answers the common dialogs from queues and records what was asked; installed for its lifetime.
// An unexpected dialog is answered as a cancel and counted.
class FakeDialogProvider final : public controls::DialogProvider
{
public:
    FakeDialogProvider() { m_previous = controls::setDialogProvider(this); }
    ~FakeDialogProvider() override { controls::setDialogProvider(m_previous); }

    // A queued std::nullopt also answers as a cancel, but it is expected, so it does not count as
    // unanswered.
    void answerFiles(std::optional<QStringList> files) { m_files.enqueue(std::move(files)); }
    void answerFont(std::optional<controls::FontChoice> font) { m_fonts.enqueue(std::move(font)); }
    void answerColor(std::optional<QColor> color) { m_colors.enqueue(std::move(color)); }
    // Runs on the printer when the page or printer set-up is confirmed; nullptr: cancelled.
    void answerPrinter(std::function<void(QPrinter&)> change) { m_printers.enqueue(std::move(change)); }

    // Appended on every call, in call order, whether or not an answer was queued.
    QList<controls::FileDialogRequest> fileRequests;
    QList<QList<QColor>> customColors;
    QList<QColor> initialColors;
    QList<QFont> initialFonts;
    QList<QPrinter*> printers;
    int unanswered = 0;

    std::optional<QStringList> chooseFiles(QWidget*, const controls::FileDialogRequest& request) override
    {
        fileRequests << request;
        if (m_files.isEmpty()) {
            ++unanswered;
            return std::nullopt;
        }
        return m_files.dequeue();
    }

    std::optional<controls::FontChoice> chooseFont(QWidget*, const QFont& initial, const QString&) override
    {
        initialFonts << initial;
        if (m_fonts.isEmpty()) {
            ++unanswered;
            return std::nullopt;
        }
        return m_fonts.dequeue();
    }

    // Both lists grow by one entry per call, so their indices match.
    std::optional<QColor> chooseColor(QWidget*, const QList<QColor>& custom, const QColor& initial) override
    {
        customColors << custom;
        initialColors << initial;
        if (m_colors.isEmpty()) {
            ++unanswered;
            return std::nullopt;
        }
        return m_colors.dequeue();
    }

    bool pageSetup(QWidget*, QPrinter& printer) override { return runPrinter(printer); }
    bool printSetup(QWidget*, QPrinter& printer) override { return runPrinter(printer); }

private:
    // Keeps only the printer's address, so an entry is usable only while the caller's printer
    // lives. A queued empty function cancels without counting; any other edits the printer and
    // confirms.
    bool runPrinter(QPrinter& printer)
    {
        printers << &printer;
        if (m_printers.isEmpty()) {
            ++unanswered;
            return false;
        }
        const std::function<void(QPrinter&)> change = m_printers.dequeue();
        if (!change)
            return false;
        change(printer);
        return true;
    }

    controls::DialogProvider* m_previous;
    QQueue<std::optional<QStringList>> m_files;
    QQueue<std::optional<controls::FontChoice>> m_fonts;
    QQueue<std::optional<QColor>> m_colors;
    QQueue<std::function<void(QPrinter&)>> m_printers;
};
