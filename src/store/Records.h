#pragma once

#include "store/Ids.h"

#include <QByteArray>
#include <QString>

// Rows of the database's tables, as the rest of the program exchanges them.
namespace store {

enum DataBaseKind : int { DataBase_Invalid = 0, DataBase_Article = 1, DataBase_Own = 2 };

enum FileType : int { FileType_Internal = 0, FileType_External = 1, FileType_Icon = 3 };

// One document (`Code_Info`). Code_Update is ISO text "yyyy-MM-dd HH:mm:ss".
struct CodeInfo
{
    DocumentId Code_ID;
    ClassId Class_ID;
    SmallClassId SmallClass_ID;
    QString Code_Title;
    QString Code_Explain;
    QString Code_Content;
    QString Code_Update;
    QString Code_Promulgator;
    QString Code_Provenance;
    QString Code_Author;
    QString Code_Keys;
};

struct ClassInfo
{
    ClassId Class_ID;
    QString Class_Name;
    QString AutoColor_ID;
    QString Icon_Name;
};

struct SmallClassInfo
{
    SmallClassId SmallClass_ID;
    ClassId Class_ID;
    QString SmallClass_Name;
    qint64 Code_Num = 0;
    QString Icon_Name;
};

struct FileInfo
{
    qint64 file_id = 0;
    DocumentId code_id; // new: an attachment added before its document's first save
    QString file_name;
    QByteArray file_cont;
    QString file_size;
    QString file_date;
    QString file_path;
    int file_type = FileType_Internal;
};

// The owner row (first row of `test`).
struct UserInfo
{
    QString temp_name;
    QString temp_txt;
    QString temp_show;
    QString temp_add;
};

} // namespace store
