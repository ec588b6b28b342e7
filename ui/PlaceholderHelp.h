#pragma once

// The help lines on the four placeholders, shown by the page-titles and the META dialogs.

namespace quillpress {

inline constexpr const char* PlaceholderHelp =
    "There are four special DYNAMIC words you may use:\r\n"
    "\r\n"
    "1. %bible% - The name of the Bible e.g. 'NIV'. (Taken from 'Translations.txt' in "
    "..\\Lumenstack\\Sysdefs "
    "Folder),\r\n"
    "2. %bk% - The name of the Book. (Taken from BOOKS_*.TXT in \\..Lumenstack\\sysdefs\\ folder),\r\n"
    "3. %ch% - the Chapter number e.g. '1, 2, 3' etc.,\r\n"
    "4. %vs% - the Number of verses for the Chapter being indexed e.g. '1-35, 1-25, 1-12' etc.";

}  // namespace quillpress
