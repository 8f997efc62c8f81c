<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>BitmapFileError</name>
    <message>
        <source>Bitmap image is not valid</source>
        <translation>Недопустимый рисунок</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Ошибка чтения</translation>
    </message>
    <message>
        <source>Picture is too large</source>
        <translation>Рисунок слишком большой</translation>
    </message>
    <message>
        <source>%1 is cut short</source>
        <translation>файл %1 обрезан</translation>
    </message>
    <message>
        <source>%1 is not a BMP picture</source>
        <translation>файл %1 не является рисунком BMP</translation>
    </message>
    <message numerus="yes">
        <source>%1 has a header of %2 bytes, which is none of the known sizes</source>
        <translation>
            <numerusform>в файле %1 заголовок длиной %2 байт, а такой длины не бывает</numerusform>
            <numerusform>в файле %1 заголовок длиной %2 байта, а такой длины не бывает</numerusform>
            <numerusform>в файле %1 заголовок длиной %2 байт, а такой длины не бывает</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has %n bits per pixel</source>
        <translation>
            <numerusform>в файле %1 %n бит на пиксель</numerusform>
            <numerusform>в файле %1 %n бита на пиксель</numerusform>
            <numerusform>в файле %1 %n бит на пиксель</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has compression %2 at %3 bits per pixel</source>
        <translation>в файле %1 сжатие %2 (бит на пиксель: %3)</translation>
    </message>
    <message>
        <source>%1 has a width of %2 and a height of %3</source>
        <translation>в файле %1 ширина %2 и высота %3</translation>
    </message>
    <message numerus="yes">
        <source>%1 has %2 scans (at most %3)</source>
        <translation>
            <numerusform>в файле %1 %2 проход (допустимо не более %3)</numerusform>
            <numerusform>в файле %1 %2 прохода (допустимо не более %3)</numerusform>
            <numerusform>в файле %1 %2 проходов (допустимо не более %3)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is not a picture Peltwright can read</source>
        <translation>файл %1 не является рисунком, который может прочитать Peltwright</translation>
    </message>
    <message>
        <source>%1 does not fit into memory</source>
        <translation>рисунок %1 не помещается в памяти</translation>
    </message>
    <message>
        <source>%1 was read at another size</source>
        <translation>рисунок %1 прочитан с другим размером</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>файл %1 пуст</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Не удаётся открыть файл %1</translation>
    </message>
    <message>
        <source>All pictures (%1)</source>
        <translation>Все рисунки (%1)</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Не удаётся создать файл %1</translation>
    </message>
    <message>
        <source>%1 is %2&#xa0;×&#xa0;%3 pixels (%4)</source>
        <translation>%1: %2&#xa0;×&#xa0;%3 пикселей (%4)</translation>
    </message>
    <message>
        <source>at most %L1&#xa0;M&#xa0;pixels</source>
        <translation>не более %L1&#xa0;млн&#xa0;пикселей</translation>
    </message>
    <message>
        <source>at most %L1&#xa0;pixels</source>
        <translation>не более %L1&#xa0;пикселей</translation>
    </message>
    <message numerus="yes">
        <source>%1 has %n color planes</source>
        <translation>
            <numerusform>в файле %1 %n цветовая плоскость</numerusform>
            <numerusform>в файле %1 %n цветовые плоскости</numerusform>
            <numerusform>в файле %1 %n цветовых плоскостей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has a palette of %2 colors</source>
        <translation>
            <numerusform>в файле %1 палитра из %2 цвета</numerusform>
            <numerusform>в файле %1 палитра из %2 цветов</numerusform>
            <numerusform>в файле %1 палитра из %2 цветов</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Peltwright</name>
    <message>
        <source>one skin file at a time, not %1</source>
        <translation>можно открыть только один файл скина, а не %1</translation>
    </message>
    <message>
        <source>&quot;peltwright-skin journal&quot; lists the saves set aside and writes their content out as skin files.</source>
        <translation>«peltwright-skin journal» перечисляет отложенные сохранения и записывает их содержимое в файлы скинов.</translation>
    </message>
    <message>
        <source>Editor for Jotter Desk and Rally Desk toolbar skins. Opens FILE, or else default_jd.tws beside the program when there is one. A FOLDER shows its skins in the skin gallery beside the editor.</source>
        <translation>Редактор скинов панели инструментов Jotter Desk и Rally Desk. Открывает FILE, а без него — файл default_jd.tws рядом с программой, если он есть. Для папки (FOLDER) её скины показывает галерея скинов рядом с редактором.</translation>
    </message>
    <message>
        <source>The skin file (.tws) or folder to open.</source>
        <translation>Открываемый файл скина (.tws) или папка.</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
</context>
<context>
    <name>SkinTool</name>
    <message>
        <source>Target program: 1 Jotter Desk, 2 Rally Desk, 3 Moss Desk.</source>
        <translation>Целевая программа: 1 — Jotter Desk, 2 — Rally Desk, 3 — Moss Desk.</translation>
    </message>
    <message>
        <source>Skin name; an empty name is stored as &quot;[no name]&quot;.</source>
        <translation>Название скина; пустое название сохраняется как «[no name]».</translation>
    </message>
    <message>
        <source>Skin version text.</source>
        <translation>Версия скина.</translation>
    </message>
    <message>
        <source>Author&apos;s name.</source>
        <translation>Имя автора.</translation>
    </message>
    <message>
        <source>Author&apos;s e-mail address.</source>
        <translation>Адрес электронной почты автора.</translation>
    </message>
    <message>
        <source>Author&apos;s ICQ number.</source>
        <translation>Номер ICQ автора.</translation>
    </message>
    <message>
        <source>Comments; each line break is stored as CR LF.</source>
        <translation>Комментарии; каждый перевод строки сохраняется как CR LF.</translation>
    </message>
    <message>
        <source>Comments from a UTF-8 file, taken exactly.</source>
        <translation>Комментарии из файла в UTF-8, без изменений.</translation>
    </message>
    <message>
        <source>Picture (BMP, PNG, GIF, JPEG, ...); its top-left 308 x 90 pixels are used.</source>
        <translation>Рисунок (BMP, PNG, GIF, JPEG…); используется его левая верхняя часть 308 x 90 пикселей.</translation>
    </message>
    <message>
        <source>--program takes 1, 2 or 3, not &quot;%1&quot;</source>
        <translation>--program принимает 1, 2 или 3, а не «%1»</translation>
    </message>
    <message>
        <source>--comments and --comments-file cannot be given together</source>
        <translation>--comments и --comments-file нельзя указывать вместе</translation>
    </message>
    <message>
        <source>--transparent takes six hex digits BBGGRR, not &quot;%1&quot;</source>
        <translation>--transparent принимает шесть шестнадцатеричных цифр BBGGRR, а не «%1»</translation>
    </message>
    <message>
        <source>%1: too large for a skin&apos;s comments</source>
        <translation>%1: слишком большой для комментариев скина</translation>
    </message>
    <message>
        <source>%1: not valid UTF-8</source>
        <translation>%1: недопустимая последовательность UTF-8</translation>
    </message>
    <message>
        <source>%1: refused: %2</source>
        <translation>%1: отклонён: %2</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Файл:</translation>
    </message>
    <message>
        <source>File size:</source>
        <translation>Размер файла:</translation>
    </message>
    <message>
        <source>Signature:</source>
        <translation>Сигнатура:</translation>
    </message>
    <message>
        <source>Program:</source>
        <translation>Программа:</translation>
    </message>
    <message>
        <source>Param1, Param2:</source>
        <translation>Param1, Param2:</translation>
    </message>
    <message>
        <source>Param3, Param4:</source>
        <translation>Param3, Param4:</translation>
    </message>
    <message>
        <source>Picture:</source>
        <translation>Рисунок:</translation>
    </message>
    <message>
        <source>Skin name:</source>
        <translation>Название скина:</translation>
    </message>
    <message>
        <source>Skin version:</source>
        <translation>Версия скина:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Автор:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Эл. почта:</translation>
    </message>
    <message>
        <source>ICQ:</source>
        <translation>ICQ:</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Комментарии:</translation>
    </message>
    <message>
        <source>Checksum:</source>
        <translation>Контрольная сумма:</translation>
    </message>
    <message>
        <source>Verdict:</source>
        <translation>Результат:</translation>
    </message>
    <message numerus="yes">
        <source>%1 bytes</source>
        <translation>
            <numerusform>%1 байт</numerusform>
            <numerusform>%1 байта</numerusform>
            <numerusform>%1 байт</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (none)</source>
        <translation>%1 (нет)</translation>
    </message>
    <message>
        <source>stored %1, computed %2</source>
        <translation>записана %1, вычислена %2</translation>
    </message>
    <message>
        <source>The command.</source>
        <translation>Команда.</translation>
    </message>
    <message>
        <source>%1 takes %2</source>
        <translation>команде %1 нужно указать %2</translation>
    </message>
    <message>
        <source>%1: the picture is written as .bmp or .png</source>
        <translation>%1: рисунок записывается только в .bmp или .png</translation>
    </message>
    <message>
        <source>%1: the skin has no picture</source>
        <translation>%1: в скине нет рисунка</translation>
    </message>
    <message>
        <source>The skin file to write.</source>
        <translation>Записываемый файл скина.</translation>
    </message>
    <message>
        <source>The skin file to change.</source>
        <translation>Изменяемый файл скина.</translation>
    </message>
    <message>
        <source>Changes the given fields of a skin file and keeps every other field.</source>
        <translation>Изменяет указанные поля файла скина и сохраняет все остальные.</translation>
    </message>
    <message>
        <source>Largest width and height in pixels (default 128).</source>
        <translation>Наибольшая ширина и высота в пикселях (по умолчанию 128).</translation>
    </message>
    <message>
        <source>--size takes 1 to 4096, not &quot;%1&quot;</source>
        <translation>--size принимает значения от 1 до 4096, а не «%1»</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>не указана команда</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>неизвестная команда «%1»</translation>
    </message>
    <message>
        <source>Try &quot;%1 --help&quot;.</source>
        <translation>Попробуйте «%1 --help».</translation>
    </message>
    <message>
        <source>standard output: %1</source>
        <translation>стандартный вывод: %1</translation>
    </message>
    <message>
        <source>cannot open: %1</source>
        <translation>не удаётся открыть: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>checksum mismatch (stored %1, computed %2)</source>
        <translation>контрольная сумма не совпадает (записана %1, вычислена %2)</translation>
    </message>
    <message>
        <source>%1: an interrupted save of this file waits in the journal; the editor or &quot;%2 journal --finish&quot; finishes it</source>
        <translation>%1: прерванное сохранение этого файла ждёт в журнале; его завершит редактор или «%2 journal --finish»</translation>
    </message>
    <message>
        <source>%1: %2; nothing was written (--no-journal writes it without protection against a crash)</source>
        <translation>%1: %2; ничего не записано (--no-journal записывает его без защиты от сбоя)</translation>
    </message>
    <message>
        <source>Finish the interrupted saves that wait, as the editor does when it starts.</source>
        <translation>Завершить ждущие прерванные сохранения, как это делает редактор при запуске.</translation>
    </message>
    <message>
        <source>Write the new content of the entry NAME as the skin file OUT.tws.</source>
        <translation>Записать новое содержимое записи NAME в файл скина OUT.tws.</translation>
    </message>
    <message>
        <source>Remove the entry NAME for good.</source>
        <translation>Удалить запись NAME насовсем.</translation>
    </message>
    <message>
        <source>With --export: the skin file to write.</source>
        <translation>С --export: файл скина для записи.</translation>
    </message>
    <message>
        <source>Lists the saves in place that a kill or a crash cut short: those that wait to be finished and those set aside, with the file, the time and the reason.</source>
        <translation>Перечисляет сохранения на месте, прерванные остановкой или сбоем: ждущие завершения и отложенные, с файлом, временем и причиной.</translation>
    </message>
    <message>
        <source>journal takes one of --finish, --export and --discard</source>
        <translation>journal принимает один из параметров --finish, --export и --discard</translation>
    </message>
    <message>
        <source>journal --export NAME takes OUT.tws, and only it</source>
        <translation>journal --export NAME принимает OUT.tws, и только его</translation>
    </message>
    <message>
        <source>there is no journal folder: neither XDG_STATE_HOME nor HOME is usable</source>
        <translation>нет папки журнала: ни XDG_STATE_HOME, ни HOME не годятся</translation>
    </message>
    <message>
        <source>Journal: %1
</source>
        <translation>Журнал: %1
</translation>
    </message>
    <message>
        <source>No interrupted saves.
</source>
        <translation>Прерванных сохранений нет.
</translation>
    </message>
    <message>
        <source>set aside: %1</source>
        <translation>отложено: %1</translation>
    </message>
    <message>
        <source>waits to be finished</source>
        <translation>ждёт завершения</translation>
    </message>
    <message>
        <source>file:</source>
        <translation>файл:</translation>
    </message>
    <message>
        <source>saved:</source>
        <translation>сохранено:</translation>
    </message>
    <message>
        <source>info, verify, export, create, set, thumbnail or journal.</source>
        <translation>info, verify, export, create, set, thumbnail или journal.</translation>
    </message>
    <message>
        <source>%1: %2; nothing was written</source>
        <translation>%1: %2; ничего не записано</translation>
    </message>
    <message>
        <source>Write a file that must be written in place even when its journal entry cannot be kept; a crash during the write can then leave the file broken. Also replace a file whose extended attributes cannot be read, without them.</source>
        <translation>Записывать файл, который нужно записать на месте, даже если его запись в журнале невозможна; сбой во время записи может тогда оставить файл повреждённым. Также заменять файл, расширенные атрибуты которого нельзя прочитать, без них.</translation>
    </message>
    <message>
        <source>%1: %2; nothing was written (--no-journal writes it without them)</source>
        <translation>%1: %2; ничего не записано (--no-journal записывает его без них)</translation>
    </message>
    <message>
        <source>Check the skin files of subfolders too.</source>
        <translation>Проверять и файлы скинов во вложенных папках.</translation>
    </message>
    <message>
        <source>%1: no skin files
</source>
        <translation>%1: нет файлов скинов
</translation>
    </message>
    <message>
        <source>With --export: write what a damaged entry holds where its new content is, even where it cannot be checked.</source>
        <translation>С --export: записать то, что повреждённая запись содержит на месте нового содержимого, даже если это нельзя проверить.</translation>
    </message>
    <message>
        <source>journal --force goes with --export</source>
        <translation>journal --force используется вместе с --export</translation>
    </message>
    <message>
        <source>%1: %2; --force writes what it holds, unchecked</source>
        <translation>%1: %2; --force записывает её содержимое без проверки</translation>
    </message>
    <message>
        <source>%1: written unchecked: %2 bytes of the %3 its entry gives; the content may be damaged</source>
        <translation>%1: записано без проверки: %2 байт из %3, указанных в записи; содержимое может быть повреждено</translation>
    </message>
    <message>
        <source> (its header is damaged, its new content intact: --export writes it)</source>
        <translation> (заголовок повреждён, новое содержимое цело: --export его записывает)</translation>
    </message>
    <message>
        <source> (damaged or incomplete: --export --force writes what it holds, unchecked)</source>
        <translation> (повреждено или неполно: --export --force записывает содержимое без проверки)</translation>
    </message>
    <message>
        <source> (as a damaged header gives it)</source>
        <translation> (как указано в повреждённом заголовке)</translation>
    </message>
    <message>
        <source>%1: the skin ends at byte %2 of %3; the rest of the file is ignored</source>
        <translation>%1: скин заканчивается на байте %2 из %3; остальная часть файла игнорируется</translation>
    </message>
    <message>
        <source> (cannot be read: %1)</source>
        <translation> (не читается: %1)</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>стандартный ввод</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>стандартный вывод</translation>
    </message>
    <message>
        <source>--%1: not valid UTF-8</source>
        <translation>--%1: недопустимый UTF-8</translation>
    </message>
    <message>
        <source>--comments-file and --picture cannot both read standard input</source>
        <translation>--comments-file и --picture не могут оба читать стандартный ввод</translation>
    </message>
    <message>
        <source>%1: unknown option</source>
        <translation>%1: неизвестный параметр</translation>
    </message>
    <message>
        <source>Exit status:
  0  all good
  1  a file is invalid or refused, a write failed, or the journal holds saves
     that wait or were set aside (journal --finish: any it could not finish or
     set aside)
  2  wrong usage: nothing was read or written
  3  a file or folder could not be read (a journal folder too)
Of several, the highest. Messages go to standard error as
&quot;peltwright-skin: FILE: reason&quot;.</source>
        <translation>Код возврата:
  0  всё в порядке
  1  файл недопустим или отклонён, запись не удалась, или в журнале есть
     сохранения, которые ждут или отложены (journal --finish: какое-то не
     удалось завершить или оно отложено)
  2  неверный вызов: ничего не прочитано и не записано
  3  файл или папку не удалось прочитать (и папку журнала тоже)
Из нескольких — наибольший. Сообщения идут в стандартный поток ошибок в виде
«peltwright-skin: ФАЙЛ: причина».</translation>
    </message>
    <message>
        <source>Print failures only: no notes, and no line for what is OK.</source>
        <translation>Выводить только ошибки: без примечаний и без строк для того, что в порядке.</translation>
    </message>
    <message>
        <source>Print one JSON object per line for each file (JSON Lines), with the same keys whatever the outcome.</source>
        <translation>Выводить по одному объекту JSON в строке для каждого файла (JSON Lines), с одними и теми же ключами при любом исходе.</translation>
    </message>
    <message>
        <source>JSON (format 1): each object has the keys format, file, fileNameEscaped,
status (ok, invalid or unreadable), errorCode (fixed words such as
no-such-file or checksum-mismatch, null when OK), error (the message in the
user&apos;s language, null when OK), result, fileSize, signature, programId,
param1, param2, width, height, param3, param4, transparentColor (the number
0xBBGGRR), transparentColorText (BBGGRR as text), skinName, skinVersion,
authorName, authorEmail, icqNumber, comments, storedChecksum and
computedChecksum; a value that is not known is null. For example:
</source>
        <translation>JSON (формат 1): у каждого объекта ключи format, file, fileNameEscaped,
status (ok, invalid или unreadable), errorCode (постоянные слова, например
no-such-file или checksum-mismatch, null при OK), error (сообщение на языке
пользователя, null при OK), result, fileSize, signature, programId,
param1, param2, width, height, param3, param4, transparentColor (число
0xBBGGRR), transparentColorText (BBGGRR текстом), skinName, skinVersion,
authorName, authorEmail, icqNumber, comments, storedChecksum и
computedChecksum; неизвестное значение — null. Например:
</translation>
    </message>
    <message>
        <source>The skin files; - reads one from standard input.</source>
        <translation>Файлы скинов; - читает один из стандартного ввода.</translation>
    </message>
    <message>
        <source>Shows every field of skin files.</source>
        <translation>Показывает все поля файлов скинов.</translation>
    </message>
    <message>
        <source>Skin files, and folders whose .tws files are checked; - reads a skin from standard input.</source>
        <translation>Файлы скинов и папки, чьи файлы .tws проверяются; - читает скин из стандартного ввода.</translation>
    </message>
    <message>
        <source>Checks skin files as the editor reads them; of a folder, the files whose names end in .tws in any letter case, and says why of a name that is no file (a link that leads nowhere). Prints one line for each file, &quot;FILE: OK&quot; or &quot;FILE: reason&quot;.</source>
        <translation>Проверяет файлы скинов так, как их читает редактор; в папке — файлы, чьи имена оканчиваются на .tws в любом регистре, и сообщает причину для имени, которое не является файлом (ссылка в никуда). Выводит по строке на файл: «FILE: OK» или «FILE: причина».</translation>
    </message>
    <message>
        <source>With --json, the objects of &quot;info --json&quot;, one for each file and for
each folder that cannot be read.
</source>
        <translation>С --json — объекты «info --json», по одному на каждый файл и на
каждую папку, которую не удаётся прочитать.
</translation>
    </message>
    <message>
        <source>Write the picture as bmp or png whatever OUT&apos;s name; needed when OUT is -.</source>
        <translation>Записать картинку как bmp или png независимо от имени OUT; нужно, когда OUT — это -.</translation>
    </message>
    <message>
        <source>The skin file and the picture file to write; - for FILE.tws reads standard input, - for OUT writes standard output.</source>
        <translation>Файл скина и записываемый файл картинки; - вместо FILE.tws читает стандартный ввод, - вместо OUT пишет в стандартный вывод.</translation>
    </message>
    <message>
        <source>Writes the skin&apos;s picture as BMP or PNG, by OUT&apos;s extension or --format.</source>
        <translation>Записывает картинку скина как BMP или PNG — по расширению OUT или по --format.</translation>
    </message>
    <message>
        <source>--format takes bmp or png, not &quot;%1&quot;</source>
        <translation>--format принимает bmp или png, а не «%1»</translation>
    </message>
    <message>
        <source>%1: --format bmp or --format png says how to write it</source>
        <translation>%1: как записывать, указывает --format bmp или --format png</translation>
    </message>
    <message>
        <source>set takes at least one field to change</source>
        <translation>set требует хотя бы одно поле для изменения</translation>
    </message>
    <message>
        <source>The skin file and the PNG file to write; - for FILE.tws reads standard input, - for OUT.png writes standard output.</source>
        <translation>Файл скина и записываемый файл PNG; - вместо FILE.tws читает стандартный ввод, - вместо OUT.png пишет в стандартный вывод.</translation>
    </message>
    <message>
        <source>With the listing: print it as one JSON document.</source>
        <translation>Со списком: вывести его одним документом JSON.</translation>
    </message>
    <message>
        <source>JSON (format 1): one object with the keys format, folder,
folderNameEscaped, status, errorCode, error and entries, an array (null when
the folder cannot be read) of objects with the keys name, nameEscaped, file,
fileNameEscaped, fileNameChecked, saved, state (waits, never-begun or
set-aside), reasonCode, reason, whole, newContentIntact, size, errorCode and
error; null where not known.
</source>
        <translation>JSON (формат 1): один объект с ключами format, folder,
folderNameEscaped, status, errorCode, error и entries — массивом (null, если
папку не удаётся прочитать) объектов с ключами name, nameEscaped, file,
fileNameEscaped, fileNameChecked, saved, state (waits, never-begun или
set-aside), reasonCode, reason, whole, newContentIntact, size, errorCode и
error; null там, где значение неизвестно.
</translation>
    </message>
    <message>
        <source>journal --json goes with the listing alone</source>
        <translation>journal --json используется только со списком</translation>
    </message>
    <message>
        <source>%1: dropped its entry %2: the file was never touched</source>
        <translation>%1: его запись %2 удалена: файл не был затронут</translation>
    </message>
    <message>
        <source>the file was never touched; finishing drops it</source>
        <translation>файл не был затронут; при завершении запись удаляется</translation>
    </message>
    <message>
        <source>Transparent color as six hex digits, blue first.</source>
        <translation>Прозрачный цвет: шесть шестнадцатеричных цифр, синий первым.</translation>
    </message>
    <message>
        <source>Transparent color:</source>
        <translation>Прозрачный цвет:</translation>
    </message>
    <message>
        <source>Makes a skin file as the editor saves it: Jotter Desk, &quot;[no name]&quot;, transparent color 000000 and a white picture unless given.</source>
        <translation>Создаёт файл скина так, как его сохраняет редактор: Jotter Desk, «[no name]», прозрачный цвет 000000 и белый рисунок, если не указано иное.</translation>
    </message>
    <message>
        <source>Draws the skin&apos;s picture, its transparent color see-through, as a PNG for file managers.</source>
        <translation>Сохраняет рисунок скина в PNG для файловых менеджеров, делая его прозрачный цвет прозрачным.</translation>
    </message>
    <message>
        <source>Inspects, checks, makes and edits Peltwright skin files (.tws).

Commands:
  info [--json] FILE...     every field of skins
  verify [-r] [--json] FILE|FOLDER...
                            OK or the reason, one line per file; for a folder
                            its .tws files, with -r those of subfolders too
  export FILE.tws OUT       the picture as OUT.bmp or OUT.png
  create OUT.tws [fields]   a new skin, as the editor saves it
  set FILE.tws [fields]     change the given fields, keep the others
  thumbnail [-s SIZE] FILE.tws OUT.png
                            a picture for file managers
  journal [--json | --finish | --export NAME OUT.tws [--force] | --discard NAME]
                            saves cut short by a crash: list, finish, get back

Fields, for create and set (see create --help):
  --program N               %1
  --name T, --version T, --author T, --email T, --icq T
                            the texts
  --comments T | --comments-file F
                            the comments, or those of a UTF-8 file
  --transparent BBGGRR      the transparent color, blue first
  --picture IMAGE           the picture, its top-left 308 x 90 pixels
  --no-journal              a write in place may go on without its journal
                            entry

A file named - is standard input (info, verify, export, thumbnail, --comments-file,
--picture); an OUT named - is standard output (export --format bmp|png, thumbnail).
--json prints one JSON object per line for each file (info, verify) or one JSON
document (journal), with the same keys whatever the outcome; &quot;COMMAND --help&quot; lists
them. Every command takes --quiet: failures only.

&quot;COMMAND --help&quot; describes one command.</source>
        <translation>Просматривает, проверяет, создаёт и изменяет файлы скинов Peltwright (.tws).

Команды:
  info [--json] FILE...     все поля скинов
  verify [-r] [--json] FILE|FOLDER...
                            OK или причина, по строке на файл; для папки —
                            её файлы .tws, с -r и файлы вложенных папок
  export FILE.tws OUT       рисунок в OUT.bmp или OUT.png
  create OUT.tws [поля]     новый скин, как его сохраняет редактор
  set FILE.tws [поля]       изменить указанные поля, остальные оставить
  thumbnail [-s SIZE] FILE.tws OUT.png
                            рисунок для файловых менеджеров
  journal [--json | --finish | --export NAME OUT.tws [--force] | --discard NAME]
                            сохранения, прерванные сбоем: список, завершить, вернуть

Поля, для create и set (см. create --help):
  --program N               %1
  --name T, --version T, --author T, --email T, --icq T
                            тексты
  --comments T | --comments-file F
                            комментарии или комментарии из файла UTF-8
  --transparent BBGGRR      прозрачный цвет, синий первым
  --picture IMAGE           рисунок, его левые верхние 308 x 90 пикселей
  --no-journal              запись на месте может пройти без записи
                            в журнале

Файл с именем - — это стандартный ввод (info, verify, export, thumbnail,
--comments-file, --picture); OUT с именем - — стандартный вывод (export --format bmp|png,
thumbnail). --json выводит по объекту JSON в строке на каждый файл (info, verify) или
один документ JSON (journal), с одними и теми же ключами при любом исходе;
«COMMAND --help» их перечисляет. Каждая команда принимает --quiet: только ошибки.

«COMMAND --help» описывает одну команду.</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Tamber Works Toolbar Peltwright</source>
        <translation>Tamber Works Toolbar Peltwright</translation>
    </message>
    <message>
        <source>Version 1.2 beta</source>
        <translation>Версия 1.2 бета</translation>
    </message>
    <message>
        <source>Copyright © Peltwright developers</source>
        <translation>Copyright © разработчики Peltwright</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TChangedOnDiskBar</name>
    <message>
        <source>&amp;Reload</source>
        <translation>&amp;Перезагрузить</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Игнорировать</translation>
    </message>
    <message>
        <source>The skin file was changed on disk</source>
        <translation>Файл скина изменён на диске</translation>
    </message>
    <message>
        <source>%1 was changed by another program since it was opened. Replace it with this skin?</source>
        <translation>Файл %1 был изменён другой программой после открытия. Заменить его этим скином?</translation>
    </message>
    <message>
        <source>%1 was changed by another program. Reload drops your unsaved changes.</source>
        <translation>Файл %1 изменён другой программой. При перезагрузке несохранённые изменения будут потеряны.</translation>
    </message>
    <message>
        <source>%1 was changed by another program.</source>
        <translation>Файл %1 изменён другой программой.</translation>
    </message>
    <message>
        <source>%1 was deleted or moved away. Save writes it anew.</source>
        <translation>Файл %1 удалён или перемещён. При сохранении он будет создан заново.</translation>
    </message>
    <message>
        <source>Changes to %1 by other programs cannot be followed: the system has no file watches left.</source>
        <translation>Изменения файла %1 другими программами не отслеживаются: в системе не осталось свободных наблюдений за файлами.</translation>
    </message>
</context>
<context>
    <name>TColourCoverage</name>
    <message>
        <source>does not occur in the picture: nothing will be see-through</source>
        <translation>в рисунке не встречается: ничего не будет прозрачным</translation>
    </message>
    <message>
        <source>1&#xa0;pixel, &lt;1&#xa0;%</source>
        <translation>1&#xa0;пиксель, &lt;1&#xa0;%</translation>
    </message>
    <message numerus="yes">
        <source>%Ln&#xa0;pixels, &lt;1&#xa0;%</source>
        <translation>
            <numerusform>%Ln&#xa0;пиксель, &lt;1&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;пикселя, &lt;1&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;пикселей, &lt;1&#xa0;%</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln&#xa0;pixels, &gt;99&#xa0;%</source>
        <translation>
            <numerusform>%Ln&#xa0;пиксель, &gt;99&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;пикселя, &gt;99&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;пикселей, &gt;99&#xa0;%</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln&#xa0;pixels, %1&#xa0;%</source>
        <translation>
            <numerusform>%Ln&#xa0;пиксель, %1&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;пикселя, %1&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;пикселей, %1&#xa0;%</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TFileDialogRequests</name>
    <message>
        <source>Tamber Works Skin (*.tws)</source>
        <translation>Скин Tamber Works (*.tws)</translation>
    </message>
    <message>
        <source>Bitmaps *.bmp (*.bmp)</source>
        <translation>Рисунки BMP *.bmp (*.bmp)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Рисунки PNG (*.png)</translation>
    </message>
</context>
<context>
    <name>TFileResult</name>
    <message>
        <source>disk full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>disk quota exceeded</source>
        <translation>превышена дисковая квота</translation>
    </message>
    <message>
        <source>file too large for this system&apos;s limit</source>
        <translation>файл больше, чем допускает эта система</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>отказано в доступе</translation>
    </message>
    <message>
        <source>read-only file system</source>
        <translation>файловая система только для чтения</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>нет такого файла</translation>
    </message>
    <message>
        <source>no such folder</source>
        <translation>нет такой папки</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>часть пути не является папкой</translation>
    </message>
    <message>
        <source>is a directory</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>не является обычным файлом</translation>
    </message>
    <message>
        <source>name too long</source>
        <translation>слишком длинное имя</translation>
    </message>
    <message>
        <source>too many symbolic links</source>
        <translation>слишком много символических ссылок</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>ошибка ввода-вывода</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>недостаточно памяти</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>слишком много открытых файлов</translation>
    </message>
    <message>
        <source>the file changed while it was read</source>
        <translation>файл изменился во время чтения</translation>
    </message>
    <message>
        <source>too large to be written in place</source>
        <translation>слишком большой для записи на месте</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>используется другой программой</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>неизвестная ошибка</translation>
    </message>
    <message>
        <source>; the old content could not be put back</source>
        <translation>; прежнее содержимое восстановить не удалось</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>слишком большой</translation>
    </message>
    <message>
        <source>%1: an interrupted save was finished</source>
        <translation>%1: прерванное сохранение завершено</translation>
    </message>
    <message>
        <source>%1: an interrupted save could not be finished: %2</source>
        <translation>%1: не удалось завершить прерванное сохранение: %2</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ок</translation>
    </message>
    <message>
        <source>read or write failed</source>
        <translation>ошибка чтения или записи</translation>
    </message>
    <message>
        <source>missing or out-of-range length</source>
        <translation>длина отсутствует или вне допустимого диапазона</translation>
    </message>
    <message>
        <source>content does not fit its length or checksum mismatch</source>
        <translation>содержимое не соответствует длине или не совпадает контрольная сумма</translation>
    </message>
    <message>
        <source>fewer bytes read or written than the file needs</source>
        <translation>прочитано или записано меньше байт, чем нужно файлу</translation>
    </message>
    <message>
        <source>unknown result</source>
        <translation>неизвестный результат</translation>
    </message>
    <message>
        <source>file too short</source>
        <translation>файл слишком короткий</translation>
    </message>
    <message>
        <source>length out of range</source>
        <translation>длина вне допустимого диапазона</translation>
    </message>
    <message>
        <source>content does not fit its length</source>
        <translation>содержимое не соответствует длине</translation>
    </message>
    <message>
        <source>checksum does not match</source>
        <translation>контрольная сумма не совпадает</translation>
    </message>
    <message>
        <source>out of memory or read failed</source>
        <translation>недостаточно памяти или ошибка чтения</translation>
    </message>
    <message>
        <source>not a skin file</source>
        <translation>не файл скина</translation>
    </message>
    <message>
        <source>unknown problem</source>
        <translation>неизвестная проблема</translation>
    </message>
    <message>
        <source>it would be written in place, and there is no folder for its journal entry</source>
        <translation>его пришлось бы записать на месте, а папки для его записи в журнале нет</translation>
    </message>
    <message>
        <source>it would be written in place, and its journal entry cannot be written in %1: %2</source>
        <translation>его пришлось бы записать на месте, а его запись в журнале нельзя сделать в %1: %2</translation>
    </message>
    <message>
        <source>the journal entry is damaged or incomplete</source>
        <translation>запись в журнале повреждена или неполна</translation>
    </message>
    <message>
        <source>the file is gone</source>
        <translation>файла больше нет</translation>
    </message>
    <message>
        <source>the file was replaced since</source>
        <translation>с тех пор файл был заменён</translation>
    </message>
    <message>
        <source>the file was changed since by another program</source>
        <translation>с тех пор файл изменила другая программа</translation>
    </message>
    <message>
        <source>a later save of the file was interrupted too</source>
        <translation>более позднее сохранение файла тоже было прервано</translation>
    </message>
    <message>
        <source>for a reason not recorded</source>
        <translation>по неуказанной причине</translation>
    </message>
    <message>
        <source>%1: a damaged journal entry was set aside</source>
        <translation>%1: повреждённая запись журнала отложена</translation>
    </message>
    <message>
        <source>%1: an interrupted save was set aside in %2: %3</source>
        <translation>%1: прерванное сохранение отложено в %2: %3</translation>
    </message>
    <message>
        <source>another program changed or replaced the file since it was read</source>
        <translation>другая программа изменила или заменила файл после того, как он был прочитан</translation>
    </message>
    <message>
        <source>the file has extended attributes this user cannot read, which its new copy would lack</source>
        <translation>у файла есть расширенные атрибуты, которые этот пользователь не может прочитать, и у его новой копии их не будет</translation>
    </message>
    <message>
        <source>another program wrote the file while it was being written in place, so it may hold parts of both; this save is kept in the journal</source>
        <translation>другая программа записала файл, пока он записывался на месте, поэтому в нём могут быть части обеих записей; это сохранение хранится в журнале</translation>
    </message>
    <message>
        <source>another program wrote the file just before this save replaced it; that change is not in the file</source>
        <translation>другая программа записала файл непосредственно перед тем, как это сохранение его заменило; этого изменения в файле нет</translation>
    </message>
    <message>
        <source>it is owned by another user, so nothing in it is used</source>
        <translation>он принадлежит другому пользователю, поэтому ничего в нём не используется</translation>
    </message>
    <message>
        <source>other users may write it, so nothing in it is used</source>
        <translation>в него могут писать другие пользователи, поэтому ничего в нём не используется</translation>
    </message>
    <message>
        <source>it is a symbolic link, so nothing in it is used</source>
        <translation>это символическая ссылка, поэтому ничего в ней не используется</translation>
    </message>
    <message>
        <source>the file holds the old bytes again</source>
        <translation>в файле снова старые байты</translation>
    </message>
    <message>
        <source>the save never touched the file</source>
        <translation>сохранение не затронуло файл</translation>
    </message>
    <message>
        <source>%1: the journal is not this user&apos;s alone: %2</source>
        <translation>%1: журнал принадлежит не только этому пользователю: %2</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Peltwright</source>
        <translation>Peltwright</translation>
    </message>
    <message>
        <source>Program:</source>
        <translation>Программа:</translation>
    </message>
    <message>
        <source>Jotter Desk</source>
        <translation>Jotter Desk</translation>
    </message>
    <message>
        <source>Rally Desk</source>
        <translation>Rally Desk</translation>
    </message>
    <message>
        <source>Moss Desk</source>
        <translation>Moss Desk</translation>
    </message>
    <message>
        <source>Skin Name:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Skin Version:</source>
        <translation>Версия:</translation>
    </message>
    <message>
        <source>Authors Name:</source>
        <translation>Автор:</translation>
    </message>
    <message>
        <source>Author&apos;s e-mail:</source>
        <translation>Эл. почта:</translation>
    </message>
    <message>
        <source>ICQ: </source>
        <translation>ICQ: </translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Комментарии:</translation>
    </message>
    <message>
        <source>Bitmap:</source>
        <translation>Рисунок:</translation>
    </message>
    <message>
        <source>Load Picture</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Transparent Color: </source>
        <translation>Прозрачный цвет: </translation>
    </message>
    <message>
        <source>BBGGRR</source>
        <translation>BBGGRR</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Ctrl+F4</source>
        <translation>Ctrl+F4</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Skin has been changed. Save it before opening another skin?</source>
        <translation>Скин изменён. Сохранить его перед открытием другого скина?</translation>
    </message>
    <message>
        <source>Skin corrupted or file read error</source>
        <translation>Скин повреждён или не удалось прочитать файл</translation>
    </message>
    <message>
        <source>Skin has been changed. Save it before exit?</source>
        <translation>Скин изменён. Сохранить его перед выходом?</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>&amp;Skin</source>
        <translation>&amp;Скин</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Открыть &amp;недавний</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Спр&amp;авка</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>Со&amp;здать</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть…</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить…</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Reload &amp;Picture</source>
        <translation>Перезагрузить &amp;рисунок</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>&amp;Toolbar Preview...</source>
        <translation>&amp;Предпросмотр панели…</translation>
    </message>
    <message>
        <source>&amp;About Peltwright...</source>
        <translation>&amp;О программе Peltwright…</translation>
    </message>
    <message>
        <source>Peltwright &amp;Help</source>
        <translation>&amp;Справка Peltwright</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>&amp;Jotter Desk</source>
        <translation>&amp;Jotter Desk</translation>
    </message>
    <message>
        <source>&amp;Rally Desk</source>
        <translation>&amp;Rally Desk</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Отменить: %1</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Повторить: %1</translation>
    </message>
    <message>
        <source>Skin has been changed. Save it before starting a new skin?</source>
        <translation>Скин изменён. Сохранить его перед созданием нового скина?</translation>
    </message>
    <message>
        <source>Skin &amp;Gallery...</source>
        <translation>&amp;Галерея скинов…</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>P&amp;lace Picture...</source>
        <translation>Ра&amp;зместить рисунок...</translation>
    </message>
    <message>
        <source>Reco&amp;ver Unsaved Skins...</source>
        <translation>&amp;Восстановить несохранённые скины...</translation>
    </message>
    <message>
        <source>Skin has been changed. Save it before recovering another skin?</source>
        <translation>Скин изменён. Сохранить его перед восстановлением другого скина?</translation>
    </message>
    <message>
        <source>Save to Same &amp;File</source>
        <translation>Сохранить в &amp;тот же файл</translation>
    </message>
    <message>
        <source>Ctrl+Alt+S</source>
        <translation>Ctrl+Alt+S</translation>
    </message>
    <message>
        <source>Program %1</source>
        <translation>Программа %1</translation>
    </message>
    <message>
        <source>Click on the color that should be transparent</source>
        <translation>Щёлкните по цвету, который должен стать прозрачным</translation>
    </message>
    <message>
        <source>&amp;Transparent Color...</source>
        <translation>&amp;Прозрачный цвет…</translation>
    </message>
    <message>
        <source>Transparent color</source>
        <translation>Прозрачный цвет</translation>
    </message>
    <message>
        <source>Click to choose the color in the color dialog</source>
        <translation>Щёлкните, чтобы выбрать цвет в окне выбора цвета</translation>
    </message>
    <message>
        <source>Transparent color, BBGGRR</source>
        <translation>Прозрачный цвет, BBGGRR</translation>
    </message>
</context>
<context>
    <name>TGalleryFactsCache</name>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: не удаётся записать: %2</translation>
    </message>
</context>
<context>
    <name>TGalleryModel</name>
    <message>
        <source>program %1</source>
        <translation>программа %1</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Чтение…</translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation>Не удаётся прочитать: %1</translation>
    </message>
    <message>
        <source>Name: %1</source>
        <translation>Название: %1</translation>
    </message>
    <message>
        <source>Author: %1</source>
        <translation>Автор: %1</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Версия: %1</translation>
    </message>
    <message>
        <source>Program: %1</source>
        <translation>Программа: %1</translation>
    </message>
    <message>
        <source>Open in the editor</source>
        <translation>Открыт в редакторе</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>%1 or %2</source>
        <translation>%1 или %2</translation>
    </message>
    <message>
        <source>Peltwright Help</source>
        <translation>Справка Peltwright</translation>
    </message>
    <message>
        <source>A new skin: Skin ▸ New</source>
        <translation>Новый скин: Скин ▸ Создать</translation>
    </message>
    <message>
        <source>Skin ▸ Open...</source>
        <translation>Скин ▸ Открыть…</translation>
    </message>
    <message>
        <source>One of the last skins: Skin ▸ Open Recent</source>
        <translation>Один из последних скинов: Скин ▸ Открыть недавний</translation>
    </message>
    <message>
        <source>Skin ▸ Save...</source>
        <translation>Скин ▸ Сохранить…</translation>
    </message>
    <message>
        <source>Quit: Skin ▸ Exit</source>
        <translation>Выйти: Скин ▸ Выход</translation>
    </message>
    <message>
        <source>Edit ▸ Undo</source>
        <translation>Правка ▸ Отменить</translation>
    </message>
    <message>
        <source>Edit ▸ Redo</source>
        <translation>Правка ▸ Повторить</translation>
    </message>
    <message>
        <source>The picture&apos;s file again: Edit ▸ Reload Picture</source>
        <translation>Файл рисунка заново: Правка ▸ Перезагрузить рисунок</translation>
    </message>
    <message>
        <source>View ▸ Toolbar Preview...</source>
        <translation>Вид ▸ Предпросмотр панели…</translation>
    </message>
    <message>
        <source>This help: About ▸ Peltwright Help</source>
        <translation>Эта справка: Справка ▸ Справка Peltwright</translation>
    </message>
    <message>
        <source>The menu bar</source>
        <translation>Строка меню</translation>
    </message>
    <message>
        <source>The Skin, Edit, View and About menus</source>
        <translation>Меню «Скин», «Правка», «Вид» и «Справка»</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Клавиши</translation>
    </message>
    <message>
        <source>What a skin holds</source>
        <translation>Что содержит скин</translation>
    </message>
    <message>
        <source>Where the editor keeps its files</source>
        <translation>Где редактор хранит свои файлы</translation>
    </message>
    <message>
        <source>The settings (recent skins, folders, the window&apos;s place) are kept in %1.</source>
        <translation>Настройки (недавние скины, папки, положение окна) хранятся в %1.</translation>
    </message>
    <message>
        <source>%1, %2, then 1–9 or 0</source>
        <translation>%1, %2, затем 1–9 или 0</translation>
    </message>
    <message>
        <source>You can type up to %1&#xa0;characters into each text field and up to %2 into Comments, where a line break counts as two. A few characters, such as most emoji, count as two, as the skin file stores them. A longer text read from a skin file is kept whole.</source>
        <translation>В каждое текстовое поле можно ввести до %1&#xa0;символов, в поле «Комментарии» — до %2, причём перевод строки считается за два. Некоторые символы, например большинство эмодзи, тоже считаются за два — так их хранит файл скина. Более длинный текст, прочитанный из файла скина, сохраняется целиком.</translation>
    </message>
    <message>
        <source>View ▸ Skin Gallery...</source>
        <translation>Вид ▸ Галерея скинов…</translation>
    </message>
    <message>
        <source>The skin gallery</source>
        <translation>Галерея скинов</translation>
    </message>
    <message>
        <source>View ▸ Skin Gallery (%1) shows every skin of a folder as its picture, with its name and, below it, its author, version and program. A file that is not a valid skin is marked with the reason, and the line above the pictures counts the skins and the files that cannot be read.</source>
        <translation>Вид ▸ Галерея скинов (%1) показывает каждый скин папки его рисунком с названием, а под ним — автора, версию и программу. Файл, который не является правильным скином, отмечен вместе с причиной, а строка над рисунками считает скины и файлы, которые не удаётся прочитать.</translation>
    </message>
    <message>
        <source>Type in Find (%1) to narrow the skins down by name, author, version or comments; the arrow keys move between them, and Enter or a double-click opens one as Skin ▸ Open does. A skin can also be dragged onto this window or to a file manager.</source>
        <translation>Введите текст в поле «Найти» (%1), чтобы отобрать скины по названию, автору, версии или комментарию; клавиши со стрелками переходят между ними, а Enter или двойной щелчок открывает скин, как Скин ▸ Открыть. Скин можно также перетащить в это окно или в файловый менеджер.</translation>
    </message>
    <message>
        <source>A folder named when the editor starts (peltwright FOLDER) or dropped on its window opens in the gallery. The gallery follows the folder as other programs change it.</source>
        <translation>Папка, указанная при запуске редактора (peltwright FOLDER) или перетащенная на его окно, открывается в галерее. Галерея следит за папкой, когда её меняют другие программы.</translation>
    </message>
    <message>
        <source>Load Picture reads %1 files of %2 (%3&#xa0;×&#xa0;%4, for example). Save Picture writes BMP or PNG.</source>
        <translation>Кнопка «Загрузить» читает файлы %1 размером %2 (например, %3&#xa0;×&#xa0;%4). Кнопка «Сохранить» записывает BMP или PNG.</translation>
    </message>
    <message>
        <source>While a skin has unsaved changes, a copy of it is kept in %1 until you save or drop them; after a crash, the next start offers to recover it, and Skin ▸ Recover Unsaved Skins... offers it again after Later.</source>
        <translation>Пока в скине есть несохранённые изменения, его копия хранится в %1, пока вы не сохраните или не отбросите их; после сбоя следующий запуск предложит восстановить её, а Скин ▸ Восстановить несохранённые скины... предложит её снова после «Позже».</translation>
    </message>
    <message>
        <source>The color dialog: Skin ▸ Transparent Color...</source>
        <translation>Диалог выбора цвета: Скин ▸ Прозрачный цвет…</translation>
    </message>
    <message>
        <source>The transparent color</source>
        <translation>Прозрачный цвет</translation>
    </message>
    <message>
        <source>The notes program shows every pixel of the transparent color as transparent: its window shows through the toolbar there.</source>
        <translation>Программа заметок показывает каждый пиксель прозрачного цвета прозрачным: в этих местах сквозь панель видно её окно.</translation>
    </message>
    <message>
        <source>To pick it, click a pixel of the picture, or drag over the picture until the color is the one you want. A click or a drag in the Toolbar Preview picks it the same way.</source>
        <translation>Чтобы взять цвет, щёлкните по пикселю рисунка или ведите мышью по рисунку, пока не получится нужный цвет. Щелчок или перетаскивание в предпросмотре панели берёт цвет так же.</translation>
    </message>
    <message>
        <source>To choose it in the color dialog, click the color swatch under “Transparent Color:”, or use Skin ▸ Transparent Color...</source>
        <translation>Чтобы выбрать цвет в диалоге, щёлкните по образцу цвета под надписью «Прозрачный цвет:» или выберите Скин ▸ Прозрачный цвет…</translation>
    </message>
    <message>
        <source>To type it, use the field marked BBGGRR: six hex digits, two each for blue, green and red, in that order. That is the reverse of the web&apos;s RRGGBB: pure red is 0000FF, pure blue is FF0000, and the web color #336699 is 996633 here.</source>
        <translation>Чтобы ввести цвет, используйте поле BBGGRR: шесть шестнадцатеричных цифр, по две на синий, зелёный и красный, именно в этом порядке. Это обратный порядок по сравнению с веб-форматом RRGGBB: чистый красный — 0000FF, чистый синий — FF0000, а веб-цвет #336699 здесь записывается как 996633.</translation>
    </message>
    <message>
        <source>View ▸ Toolbar Preview (%1) shows the toolbar as the notes program draws it, with the transparent color left out, on a light, dark or checkered background, at 1×, 2× or 4×.</source>
        <translation>Вид ▸ Предпросмотр панели (%1) показывает панель так, как её рисует программа заметок, без прозрачного цвета, на светлом, тёмном или шахматном фоне, в масштабе 1×, 2× или 4×.</translation>
    </message>
    <message>
        <source>The toolbar&apos;s picture is %1&#xa0;×&#xa0;%2&#xa0;pixels. Of a larger picture a skin keeps the top-left %1&#xa0;×&#xa0;%2; where a smaller one does not reach, the toolbar is white. A note under the color says so when a picture is not %1&#xa0;×&#xa0;%2.</source>
        <translation>Рисунок панели имеет размер %1&#xa0;×&#xa0;%2&#xa0;пикселей. От большего рисунка скин сохраняет левую верхнюю часть %1&#xa0;×&#xa0;%2; там, куда не достаёт меньший, панель белая. Если рисунок не %1&#xa0;×&#xa0;%2, об этом говорит примечание под цветом.</translation>
    </message>
    <message>
        <source>To use another part, or the whole picture scaled, choose Edit ▸ Place Picture... (or the link in the note): move the frame over the picture with the mouse or the arrow keys (Shift moves ten pixels at a time), or choose Centre, Scale to fit or Scale to fill. Where the picture does not cover the toolbar, it gets the transparent color. Reload Picture places the picture file the same way.</source>
        <translation>Чтобы взять другую часть или весь рисунок в уменьшенном виде, выберите Правка ▸ Разместить рисунок... (или ссылку в примечании): передвигайте рамку по рисунку мышью или клавишами со стрелками (с Shift — на десять пикселей), или выберите «По центру», «Вписать» или «Заполнить». Где рисунок не покрывает панель, она получает прозрачный цвет. «Перезагрузить рисунок» размещает файл рисунка так же.</translation>
    </message>
    <message>
        <source>Beside the transparent color, a line says how many of the toolbar&apos;s pixels have it, and warns when none do: then nothing of the toolbar is see-through.</source>
        <translation>Рядом с прозрачным цветом строка сообщает, сколько пикселей панели имеют этот цвет, и предупреждает, если ни одного: тогда ничто на панели не будет прозрачным.</translation>
    </message>
</context>
<context>
    <name>THexFieldMark</name>
    <message>
        <source>“%1” is not a hex digit: type six of 0–9 and A–F, blue first (BBGGRR)</source>
        <translation>«%1» — не шестнадцатеричная цифра: введите шесть цифр из 0–9 и A–F, синий первым (BBGGRR)</translation>
    </message>
    <message numerus="yes">
        <source>%n of 6 hex digits typed: the color changes at the sixth (BBGGRR)</source>
        <translation>
            <numerusform>Введена %n шестнадцатеричная цифра из 6: цвет изменится на шестой (BBGGRR)</numerusform>
            <numerusform>Введены %n шестнадцатеричные цифры из 6: цвет изменится на шестой (BBGGRR)</numerusform>
            <numerusform>Введено %n шестнадцатеричных цифр из 6: цвет изменится на шестой (BBGGRR)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMessageBoxes</name>
    <message>
        <source>Save without protection against a crash?</source>
        <translation>Сохранить без защиты от сбоя?</translation>
    </message>
    <message>
        <source>%1
%2.

If the editor or the computer stops during this save, the file may be left broken. No: keep the file as it is.</source>
        <translation>%1
%2.

Если редактор или компьютер остановится во время этого сохранения, файл может остаться повреждённым. «Нет»: оставить файл как есть.</translation>
    </message>
    <message>
        <source>Save without the file&apos;s extended attributes?</source>
        <translation>Сохранить без расширенных атрибутов файла?</translation>
    </message>
    <message>
        <source>%1
%2.

The saved file will not have them. No: keep the file as it is.</source>
        <translation>%1
%2.

У сохранённого файла их не будет. Нет: оставить файл как есть.</translation>
    </message>
</context>
<context>
    <name>TPictureFileDialog</name>
    <message>
        <source>Picture preview</source>
        <translation>Предпросмотр рисунка</translation>
    </message>
    <message>
        <source>Not a picture that can be read</source>
        <translation>Этот рисунок не удаётся прочитать</translation>
    </message>
    <message>
        <source>%1: too large</source>
        <translation>%1: слишком большой</translation>
    </message>
    <message>
        <source>%1&#xa0;×&#xa0;%2&#xa0;pixels</source>
        <translation>%1&#xa0;×&#xa0;%2&#xa0;пикселей</translation>
    </message>
</context>
<context>
    <name>TPicturePlacementDialog</name>
    <message>
        <source>Place Picture</source>
        <translation>Размещение рисунка</translation>
    </message>
    <message>
        <source>The toolbar shows %1&#xa0;×&#xa0;%2&#xa0;pixels. Drag the frame, or move it with the arrow keys, to choose the part of the picture it shows.</source>
        <translation>Панель показывает %1&#xa0;×&#xa0;%2&#xa0;пикселей. Перетащите рамку или передвиньте её клавишами со стрелками, чтобы выбрать часть рисунка, которую она покажет.</translation>
    </message>
    <message>
        <source>Part of the picture</source>
        <translation>Часть рисунка</translation>
    </message>
    <message>
        <source>Drag the frame or move it with the arrow keys; Shift moves it by 10 pixels</source>
        <translation>Перетащите рамку или передвиньте её стрелками; с Shift — на 10 пикселей</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>&amp;Масштаб:</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>По размеру</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50 %</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>200%</source>
        <translation>200 %</translation>
    </message>
    <message>
        <source>400%</source>
        <translation>400 %</translation>
    </message>
    <message>
        <source>Placement</source>
        <translation>Размещение</translation>
    </message>
    <message>
        <source>&amp;Top-left</source>
        <translation>&amp;Слева сверху</translation>
    </message>
    <message>
        <source>&amp;Centre</source>
        <translation>По &amp;центру</translation>
    </message>
    <message>
        <source>Scale to &amp;fit</source>
        <translation>&amp;Вписать</translation>
    </message>
    <message>
        <source>&amp;Scale to fill</source>
        <translation>&amp;Заполнить</translation>
    </message>
    <message>
        <source>Toolbar:</source>
        <translation>Панель:</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Панель</translation>
    </message>
    <message>
        <source>The picture as the toolbar shows it</source>
        <translation>Рисунок так, как его покажет панель</translation>
    </message>
    <message>
        <source>&amp;X:</source>
        <translation>&amp;X:</translation>
    </message>
    <message>
        <source>Frame X</source>
        <translation>Рамка X</translation>
    </message>
    <message>
        <source>Where the frame&apos;s top-left corner lies on the placed picture, in pixels</source>
        <translation>Где лежит левый верхний угол рамки на размещённом рисунке, в пикселях</translation>
    </message>
    <message>
        <source>&amp;Y:</source>
        <translation>&amp;Y:</translation>
    </message>
    <message>
        <source>Frame Y</source>
        <translation>Рамка Y</translation>
    </message>
    <message>
        <source>C&amp;ustom</source>
        <translation>&amp;Произвольно</translation>
    </message>
    <message>
        <source>The frame where you put it</source>
        <translation>Рамка там, куда вы её поставили</translation>
    </message>
    <message>
        <source>Frame at %1, %2 of %3 × %4</source>
        <translation>Рамка в точке %1, %2 из %3 × %4</translation>
    </message>
</context>
<context>
    <name>TPictureSizeNote</name>
    <message>
        <source>%1 has changed on disk.</source>
        <translation>Файл %1 изменён на диске.</translation>
    </message>
    <message>
        <source>Reload the picture</source>
        <translation>Перезагрузить рисунок</translation>
    </message>
    <message>
        <source>The picture is %1&#xa0;×&#xa0;%2&#xa0;pixels. The toolbar uses its top-left %3&#xa0;×&#xa0;%4.</source>
        <translation>Размер рисунка&#xa0;— %1&#xa0;×&#xa0;%2&#xa0;пикселей. Панель использует его левую верхнюю часть %3&#xa0;×&#xa0;%4.</translation>
    </message>
    <message>
        <source>The picture is %1&#xa0;×&#xa0;%2&#xa0;pixels. The toolbar uses its top-left %3&#xa0;×&#xa0;%4, white where the picture does not reach.</source>
        <translation>Размер рисунка&#xa0;— %1&#xa0;×&#xa0;%2&#xa0;пикселей. Панель использует область %3&#xa0;×&#xa0;%4 слева вверху, недостающее заполняется белым.</translation>
    </message>
    <message>
        <source>Choose the part...</source>
        <translation>Выбрать часть...</translation>
    </message>
</context>
<context>
    <name>TRecentSkins</name>
    <message>
        <source>(not found)</source>
        <translation>(не найден)</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Очистить список</translation>
    </message>
</context>
<context>
    <name>TRecoveryCopies</name>
    <message>
        <source>%1: cannot be removed: %2</source>
        <translation>%1: не удаётся удалить: %2</translation>
    </message>
    <message>
        <source>%1: cannot be moved to %2: %3</source>
        <translation>%1: не удаётся переместить в %2: %3</translation>
    </message>
    <message>
        <source>%1: cannot be created: %2</source>
        <translation>%1: не удаётся создать: %2</translation>
    </message>
    <message>
        <source>%1: cannot be made private: %2</source>
        <translation>%1: не удаётся сделать доступным только этому пользователю: %2</translation>
    </message>
    <message>
        <source>%1: another program removed or replaced it while it was written</source>
        <translation>%1: другая программа удалила или заменила файл, пока он записывался</translation>
    </message>
    <message>
        <source>Unsaved edits are not copied</source>
        <translation>Несохранённые изменения не копируются</translation>
    </message>
    <message>
        <source>%1
No copy of unsaved edits is written there, and none left there is offered: a crash loses unsaved edits.</source>
        <translation>%1
Копии несохранённых изменений туда не записываются, и оставленные там не предлагаются: при сбое несохранённые изменения будут потеряны.</translation>
    </message>
    <message>
        <source>Unsaved edits cannot be copied</source>
        <translation>Не удаётся скопировать несохранённые изменения</translation>
    </message>
    <message>
        <source>%1
Until a copy is written, a crash loses the unsaved edits. Saving the skin keeps them.</source>
        <translation>%1
Пока копия не записана, при сбое несохранённые изменения будут потеряны. Сохраните скин, чтобы их сохранить.</translation>
    </message>
    <message>
        <source>%1: this editor&apos;s lock cannot be taken: %2</source>
        <translation>%1: не удаётся установить блокировку этого редактора: %2</translation>
    </message>
</context>
<context>
    <name>TRecoveryDialog</name>
    <message>
        <source>Recover Unsaved Skins</source>
        <translation>Восстановление несохранённых скинов</translation>
    </message>
    <message>
        <source>Peltwright ended before this skin was saved. Recover it to go on editing it, or discard it.</source>
        <translation>Peltwright завершил работу до того, как этот скин был сохранён. Восстановите его, чтобы продолжить редактирование, или удалите.</translation>
    </message>
    <message>
        <source>Peltwright ended before these skins were saved. Recover one to go on editing it, or discard it.</source>
        <translation>Peltwright завершил работу до того, как эти скины были сохранены. Восстановите один из них, чтобы продолжить редактирование, или удалите его.</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>Скин</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопирован</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Unsaved skins</source>
        <translation>Несохранённые скины</translation>
    </message>
    <message>
        <source>never saved</source>
        <translation>не сохранялся</translation>
    </message>
    <message>
        <source>[no name]</source>
        <translation>[без названия]</translation>
    </message>
    <message>
        <source>&amp;Recover</source>
        <translation>&amp;Восстановить</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>&amp;Later</source>
        <translation>&amp;Позже</translation>
    </message>
</context>
<context>
    <name>TRecoveryOffer</name>
    <message>
        <source>A copy of unsaved edits cannot be removed</source>
        <translation>Не удаётся удалить копию несохранённых изменений</translation>
    </message>
    <message>
        <source>%1
The next start offers it again.</source>
        <translation>%1
При следующем запуске она будет предложена снова.</translation>
    </message>
    <message>
        <source>A copy of unsaved edits is not offered</source>
        <translation>Копия несохранённых изменений не предлагается</translation>
    </message>
    <message>
        <source>Copies of unsaved edits are not offered</source>
        <translation>Копии несохранённых изменений не предлагаются</translation>
    </message>
    <message>
        <source>It stays where it is, untouched.</source>
        <translation>Она остаётся на месте нетронутой.</translation>
    </message>
    <message>
        <source>They stay where they are, untouched.</source>
        <translation>Они остаются на месте нетронутыми.</translation>
    </message>
    <message>
        <source>A copy of unsaved edits cannot be read</source>
        <translation>Не удаётся прочитать копию несохранённых изменений</translation>
    </message>
    <message>
        <source>%1: %2
It was set aside as %3.</source>
        <translation>%1: %2
Копия отложена как %3.</translation>
    </message>
    <message>
        <source>%1: %2
It could not be set aside: %3
The next start offers it again.</source>
        <translation>%1: %2
Отложить копию не удалось: %3
При следующем запуске она будет предложена снова.</translation>
    </message>
</context>
<context>
    <name>TSkinGallery</name>
    <message>
        <source>Skin Gallery</source>
        <translation>Галерея скинов</translation>
    </message>
    <message>
        <source>F&amp;older:</source>
        <translation>&amp;Папка:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Обзор…</translation>
    </message>
    <message>
        <source>S&amp;ubfolders</source>
        <translation>&amp;Вложенные папки</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Найти:</translation>
    </message>
    <message>
        <source>Name, author, version or comments</source>
        <translation>Название, автор, версия или комментарий</translation>
    </message>
    <message>
        <source>&amp;Program:</source>
        <translation>П&amp;рограмма:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Другие</translation>
    </message>
    <message>
        <source>So&amp;rt by:</source>
        <translation>&amp;Сортировка:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Автор</translation>
    </message>
    <message>
        <source>Date modified</source>
        <translation>Дата изменения</translation>
    </message>
    <message>
        <source>Skins</source>
        <translation>Скины</translation>
    </message>
    <message>
        <source>Skin Gallery - %1</source>
        <translation>Галерея скинов — %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Choose a folder of skins.</source>
        <translation>Выберите папку со скинами.</translation>
    </message>
    <message>
        <source>Looking for skins...</source>
        <translation>Поиск скинов…</translation>
    </message>
    <message>
        <source>1 skin</source>
        <translation>1 скин</translation>
    </message>
    <message numerus="yes">
        <source>%n skins</source>
        <translation>
            <numerusform>%n скин</numerusform>
            <numerusform>%n скина</numerusform>
            <numerusform>%n скинов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, %n cannot be read</source>
        <translation>
            <numerusform>%1, %n не удаётся прочитать</numerusform>
            <numerusform>%1, %n не удаётся прочитать</numerusform>
            <numerusform>%1, %n не удаётся прочитать</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (reading %2 of %3)</source>
        <translation>%1 (прочитано %2 из %3)</translation>
    </message>
    <message numerus="yes">
        <source>%1; %n shown</source>
        <translation>
            <numerusform>%1; показан %n</numerusform>
            <numerusform>%1; показано %n</numerusform>
            <numerusform>%1; показано %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; %n subfolders cannot be read</source>
        <translation>
            <numerusform>%1; %n вложенную папку не удаётся прочитать</numerusform>
            <numerusform>%1; %n вложенные папки не удаётся прочитать</numerusform>
            <numerusform>%1; %n вложенных папок не удаётся прочитать</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>Show in &amp;Folder</source>
        <translation>Показать в &amp;папке</translation>
    </message>
    <message>
        <source>&amp;Copy Path</source>
        <translation>&amp;Копировать путь</translation>
    </message>
    <message>
        <source>%1; changes to %2 by other programs cannot be followed: the system has no file watches left</source>
        <translation>%1; изменения в %2 другими программами не отслеживаются: в системе не осталось свободных наблюдений за файлами</translation>
    </message>
    <message numerus="yes">
        <source>%1; changes to %n of its skins by other programs cannot be followed: the system has no file watches left</source>
        <translation>
            <numerusform>%1; изменения %n скина другими программами не отслеживаются: в системе не осталось свободных наблюдений за файлами</numerusform>
            <numerusform>%1; изменения %n скинов другими программами не отслеживаются: в системе не осталось свободных наблюдений за файлами</numerusform>
            <numerusform>%1; изменения %n скинов другими программами не отслеживаются: в системе не осталось свободных наблюдений за файлами</numerusform>
        </translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
</context>
<context>
    <name>TSkinSave</name>
    <message>
        <source>File write error</source>
        <translation>Ошибка записи файла</translation>
    </message>
</context>
<context>
    <name>TSkinUndo</name>
    <message>
        <source>Program</source>
        <translation>Программа</translation>
    </message>
    <message>
        <source>Typing</source>
        <translation>Ввод текста</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>Transparent Color</source>
        <translation>Прозрачный цвет</translation>
    </message>
</context>
<context>
    <name>TStandardUserDialogs</name>
    <message>
        <source>The web page could not be opened.</source>
        <translation>Не удалось открыть веб-страницу.</translation>
    </message>
    <message>
        <source>The folder could not be shown: no file manager answered, and the desktop has no program that opens folders (xdg-open, of the package xdg-utils).</source>
        <translation>Не удалось показать папку: ни один файловый менеджер не ответил, а в системе нет программы, открывающей папки (xdg-open из пакета xdg-utils).</translation>
    </message>
</context>
<context>
    <name>TThumbnailCache</name>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: не удаётся записать: %2</translation>
    </message>
    <message>
        <source>the picture cannot be made a PNG</source>
        <translation>изображение не удаётся сохранить в PNG</translation>
    </message>
</context>
<context>
    <name>TTntImage</name>
    <message>
        <source>Cross-hair at %1, %2, where the picture has no pixel.</source>
        <translation>Перекрестие в точке %1, %2, где у рисунка нет пикселя.</translation>
    </message>
    <message>
        <source>Cross-hair at %1, %2, color %3.</source>
        <translation>Перекрестие в точке %1, %2, цвет %3.</translation>
    </message>
    <message>
        <source>The arrow keys move the cross-hair, with Shift ten pixels; Space or Enter picks its color.</source>
        <translation>Клавиши со стрелками двигают перекрестие, с Shift — на десять пикселей; Пробел или Enter выбирает его цвет.</translation>
    </message>
</context>
<context>
    <name>TToolbarPreview</name>
    <message>
        <source>Toolbar Preview</source>
        <translation>Предпросмотр панели инструментов</translation>
    </message>
    <message>
        <source>Background:</source>
        <translation>Фон:</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Светлый</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>&amp;Тёмный</translation>
    </message>
    <message>
        <source>&amp;Checkered</source>
        <translation>&amp;Шахматный</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Масштаб:</translation>
    </message>
    <message numerus="yes">
        <source>Zoom %n times</source>
        <translation>
            <numerusform>Увеличение в %n раз</numerusform>
            <numerusform>Увеличение в %n раза</numerusform>
            <numerusform>Увеличение в %n раз</numerusform>
        </translation>
    </message>
    <message>
        <source>Click or drag on the toolbar to pick the transparent color.</source>
        <translation>Щёлкните по панели или проведите по ней мышью, чтобы выбрать прозрачный цвет.</translation>
    </message>
</context>
<context>
    <name>TToolbarView</name>
    <message>
        <source>Toolbar preview</source>
        <translation>Предпросмотр панели инструментов</translation>
    </message>
    <message>
        <source>Click or drag to pick the transparent color</source>
        <translation>Щёлкните или проведите мышью, чтобы выбрать прозрачный цвет</translation>
    </message>
</context>
<context>
    <name>TUnprotectedBar</name>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
</context>
<context>
    <name>TUserDialogs</name>
    <message>
        <source>The folder does not exist.</source>
        <translation>Папка не существует.</translation>
    </message>
</context>
</TS>
