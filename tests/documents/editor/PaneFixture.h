#pragma once

#include "documents/editor/FakeDocumentRepository.h"
#include "documents/editor/FakeEditorHost.h"

// The fake dialogs are on their way to the shared test support; either place will do.
#if __has_include("support/ui/FakeDialogProvider.h")
#include "support/ui/FakeDialogProvider.h"
#else
#include "controls/FakeDialogProvider.h"
#endif
#include "documents/editor/ContentEdit.h"
#include "documents/editor/EditorPane.h"
#include "support/TempHome.h"
#include "support/ui/ScriptedPrompter.h"

#include "app/core/LanguageStrings.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

// A pane on its own, with a store in memory, a scripted prompter and dialogs, in a fresh program folder.
class PaneFixture
{
public:
    PaneFixture()
    {
        app::LoadLanguage(QStringLiteral("ENGLISH"));
        pane = std::make_unique<documents::EditorPane>(&repository, &host);
        pane->refillClasses();
        pane->resize(1000, 640);
        // Whoever holds the pane places the editor and its rulers; here, roughly where the window would.
        editor()->setGeometry(16, 96, 960, 400);
        child<QWidget>("HRuler")->setGeometry(16, 83, 960, 13);
        child<QWidget>("VRuler")->setGeometry(3, 96, 12, 400);
        pane->show();
        if (!QTest::qWaitForWindowExposed(pane.get()))
            qWarning("The pane was not shown");
        pane->activateWindow();
    }

    template <typename T> T* child(const char* name) const { return pane->findChild<T*>(QLatin1String(name)); }
    documents::ContentEdit* editor() const { return pane->editor(); }
    QLineEdit* title() const { return child<QLineEdit>("Txt_Title"); }
    QComboBox* smallClass() const { return child<QComboBox>("Cob_SmallClass"); }
    QAction* action(const char* key) const { return child<QAction>(key); }
    bool marked() const { return pane->document().modifiedMark(); }

    // A new document with a title and a body, in Letters/Home.
    void newDocument(const QString& body = QStringLiteral("alpha beta"))
    {
        pane->Add_Code(QStringLiteral("Letters"), QStringLiteral("Home"));
        title()->setText(QStringLiteral("My title"));
        editor()->setPlainText(body);
    }
    // `first` to `last` of the body selected.
    void select(int first, int last)
    {
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(first);
        cursor.setPosition(last, QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const controls::MsgRequest& request : prompter.messages())
            texts << request.text;
        return texts;
    }

    TempHome home;
    ScriptedPrompter prompter;
    FakeDialogProvider dialogs;
    FakeDocumentRepository repository;
    FakeHost host;
    std::unique_ptr<documents::EditorPane> pane;
};
