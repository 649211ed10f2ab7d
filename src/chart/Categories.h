// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tarvo {

class CategoryCore;

// "Define Categories": the categories in report order; add, rename, retype, delete, and
// move one within the run of its type. Every change is written at once; after each one
// the user picks a row again.
class Categories : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger, which must be attached.
    explicit Categories(QWidget *parent = nullptr);
    ~Categories() override;

    // The type names in code order (code 1 is "Asset").
    static const QStringList &TypeNames();

private Q_SLOTS:
    void on_Grid_clicked(int row);
    void on_NewButton_clicked();
    void on_EditButton_clicked();
    void on_DeleteButton_clicked();
    void on_UpButton_clicked();
    void on_DownButton_clicked();
    void on_OKButton_clicked();
    void on_CancelButton_clicked();

private:
    void LoadGrid();
    void CloseEditFrame();
    void move(bool up);

    std::unique_ptr<CategoryCore> Category;
    int SelectedCategory = 0;
    int SelectedRow = -1;
    bool Adding = false;
    bool Editing = false;

    QTableWidget *Grid;
    QPushButton *NewButton;
    QPushButton *EditButton;
    QPushButton *DeleteButton;
    QPushButton *UpButton;
    QPushButton *DownButton;
    QGroupBox *EditFrame;
    QLabel *NameLabel;
    QLabel *TypeLabel;
    QLineEdit *NameBox;
    QComboBox *TypeList;
    QPushButton *OKButton;
    QPushButton *CancelButton;
};

} // namespace tarvo
