// This file contains TQelConsoleMemo, the memo of the console and live
// forms, read and written as a list of lines: an empty console holds no
// line (a memo's document always holds one block, so the memo keeps count
// of whether that block is a line yet).
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class TQelConsoleMemo : public QPlainTextEdit {
public:
    explicit TQelConsoleMemo(QWidget *AParent);

    int LineCount() const;
    QStringList Lines() const;
    // Every line followed by CR LF.
    QString LinesText() const;
    // Appends ALine as the last line (a text with line breaks adds several).
    void AddLine(const QString &ALine);
    // Deletes the line at AIndex (from 0); false for an index outside.
    bool DeleteLine(int AIndex);
    void ClearLines();
    // Deletes the line at AIndex while the console holds more than AMax
    // lines and more than AIndex lines (a negative index deletes nothing).
    void Trim(int AMax, int AIndex);

    // While one lives the view does not follow each change (it is updated
    // once when the batch ends).
    class TBatch {
    public:
        explicit TBatch(TQelConsoleMemo &AMemo);
        ~TBatch();
        TBatch(const TBatch &) = delete;
        TBatch &operator=(const TBatch &) = delete;

    private:
        TQelConsoleMemo &FMemo;
    };

private:
    bool FEmpty = true;
};
