// This file contains the code export file: a code item with its subtree as
// text blocks, and the import that writes such a file into the command
// table.
//
//   @@code@@        one block per item, the exported item first and then
//   <id>            its descendants depth first in pre-order (tree order)
//   <name>
//   <parent id>     empty for a root item
//   <code ...>      the code as held by the editor; CR LF ends the block,
//   @@code@@        so an empty code gives one empty line and a code
//   ...             ending in CR LF one more
//
// The file is Windows-1252 when every character fits, else UTF-8 with a
// BOM, so no character is lost; a reader takes a UTF-8 or UTF-16 BOM and
// otherwise Windows-1252.  A file is replaced as a whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class TdataMain;
class TQelTreeViewItem;

// One block of the file.
struct TQelExportBlock {
    QString Id, Name, Parent, Code;
};

// The file's text for the subtree of ATop (tree items without a code item
// give no block, their children do).
QString QelCodeExportText(TQelTreeViewItem *ATop);

QByteArray QelEncodeExportText(const QString &AText);
QString QelDecodeExportText(const QByteArray &ABytes);

// Writes the text into the file, replacing it only when all was written;
// raises with the file's error otherwise (the old file stays).
void QelWriteExportFile(const QString &AFileName, const QString &AText);

// The blocks of a file's text.  A block's code is its code lines joined by
// CR LF; lines before the first "@@code@@" join the first block's code.
std::vector<TQelExportBlock> QelParseExportText(const QString &AText);
// Reads and parses the file; raises when it cannot be read.
std::vector<TQelExportBlock> QelReadExportFile(const QString &AFileName);

// Writes the blocks into the command table of the default connection in one
// transaction: an id the table has is updated (name, code, parent), a new
// one inserted.  The first block keeps its row's parent when its id exists,
// else it gets AFirstParent; the others take their parent line.  A name
// another row has under another id (case ignored) rolls all back with
// "Name already used by another code item: <name>", as does any database
// error.  The number of blocks written.
int QelImportExportBlocks(TdataMain &ADm, const std::vector<TQelExportBlock> &ABlocks,
                          const QString &AFirstParent);
