<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Uzbek (Latin) for the toolkit's own strings in the teachers' tools: the file and folder
     chooser, the buttons of message boxes and dialogs, the context menu of a text field.
     Debian ships no Uzbek translation of them. -->
<TS version="2.1" language="uz_UZ" sourcelanguage="en">
<context>
    <name>QFileDialog</name>
    <message>
        <source>Look in:</source>
        <translation>Qayerda:</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>Fayl &amp;nomi:</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Fayl turi:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Papka:</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Tanlash</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ochish</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Saqlash</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Orqaga</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Orqaga qaytish</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Oldinga</translation>
    </message>
    <message>
        <source>Go forward</source>
        <translation>Oldinga o'tish</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Yuqori papka</translation>
    </message>
    <message>
        <source>Go to the parent directory</source>
        <translation>Yuqori papkaga o'tish</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Yangi papka yaratish</translation>
    </message>
    <message>
        <source>Create a New Folder</source>
        <translation>Yangi papka yaratish</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Ro'yxat</translation>
    </message>
    <message>
        <source>Change to list view mode</source>
        <translation>Ro'yxat ko'rinishiga o'tish</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Batafsil</translation>
    </message>
    <message>
        <source>Change to detail view mode</source>
        <translation>Batafsil ko'rinishga o'tish</translation>
    </message>
    <message>
        <source>Sidebar</source>
        <translation>Yon panel</translation>
    </message>
    <message>
        <source>List of places and bookmarks</source>
        <translation>Joylar va xatcho'plar ro'yxati</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fayllar</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Hamma fayllar (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Papkalar</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Nomini o'zgartirish</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;O'chirish</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>O'chirish</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>&amp;Yashirin fayllarni ko'rsatish</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Yangi papka</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Yangi papka</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Olib tashlash</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Oxirgi joylar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ochish</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Boshqa nom bilan saqlash</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>Papkani tanlash</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
Bunday papka yo'q.
Papka nomi to'g'ri yozilganini tekshiring.</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Bunday fayl yo'q.
Fayl nomi to'g'ri yozilganini tekshiring.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 allaqachon bor.
Uning o'rniga yozilsinmi?</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>Papkani o'chirib bo'lmadi.</translation>
    </message>
    <message>
        <source>'%1' is write protected.
Do you want to delete it anyway?</source>
        <translation>«%1» yozishdan himoyalangan.
Baribir o'chirilsinmi?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>«%1» o'chirilsinmi?</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nomi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Hajmi</translation>
    </message>
    <message>
        <source>Type</source>
        <comment>All other platforms</comment>
        <translation>Turi</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>O'zgargan vaqti</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Kompyuter</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>Kompyuter</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Fayl nomi yaroqsiz</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Drive</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Papka</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Noma'lum</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fayl</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <comment>All other platforms</comment>
        <translation>Yorliq</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>Yaxshi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Saqlash</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Hammasini saqlash</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ochish</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ha</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Hammasiga h&amp;a</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Yo'q</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>Hammasiga y&amp;o'q</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>To'xtatish</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Qayta urinish</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>E'tibor bermaslik</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Yopish</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Bekor qilish</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Saqlamaslik</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yordam</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Qo'llash</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Asliga qaytarish</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Boshlang'ich holatga qaytarish</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Show Details...</source>
        <translation>Batafsil...</translation>
    </message>
    <message>
        <source>Hide Details...</source>
        <translation>Batafsilni yashirish...</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Bekor qilish</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Qaytarish</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Kesib olish</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Nusxa olish</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Qo'yish</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>O'chirish</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Hammasini tanlash</translation>
    </message>
</context>
</TS>
