/*
 * Records what the editor tells its window: saves, deletes and closing go into calls as strings,
 * command states are appended in order, and caret, line count, view mode and ruler keep only the
 * latest value. The list queries answer from rows, selected and listed, which a test sets
 * beforehand; an id missing from listed gives row 0.
 */
#pragma once

#include "documents/editor/core/EditorHost.h"

#include <QMap>
#include <QStringList>

// Records what the editor tells its window, and plays the window's document list.
class FakeHost final : public documents::EditorHost
{
public:
    QStringList calls;
    QList<documents::DocumentCommandStates> states;
    QList<documents::NodeCaption> captions;
    int line = 0;
    int column = 0;
    int lineCount = 0;
    // Stays -1 until the editor reports a view mode.
    int viewMode = -1;
    // Empty until the editor first reports the ruler, so a test can tell "never told" from
    // "hidden".
    std::optional<bool> hRuler;
    // The list: its row count, the selected row and where each id is listed.
    int rows = 0;
    std::optional<documents::ListRow> selected;
    QMap<QString, int> listed;

    void documentSaved(const QString& codeId, const QList<documents::NodeCaption>& nodes) override
    {
        calls << QStringLiteral("saved:") + codeId;
        captions = nodes;
    }
    void documentDeleted(const QString& codeId, int listRow, const QList<documents::NodeCaption>& nodes) override
    {
        // Deleting id 7 from row 3 records deleted:7:3.
        calls << QStringLiteral("deleted:%1:%2").arg(codeId).arg(listRow);
        captions = nodes;
    }
    void editorClosed() override { calls << QStringLiteral("closed"); }
    void documentCommandsChanged(const documents::DocumentCommandStates& commands) override { states << commands; }
    void caretMoved(int newLine, int newColumn) override
    {
        line = newLine;
        column = newColumn;
    }
    void lineCountChanged(int lines) override { lineCount = lines; }
    int listRowCount() const override { return rows; }
    std::optional<documents::ListRow> selectedListRow() const override { return selected; }
    int listRowOf(const QString& codeId) const override { return listed.value(codeId); }
    void viewModeChanged(int mode) override { viewMode = mode; }
    void horizontalRulerChanged(bool visible) override { hRuler = visible; }
};
