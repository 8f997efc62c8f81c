<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BitmapFileError</name>
    <message>
        <source>Bitmap image is not valid</source>
        <translation>Ungültiges Bild</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Fehler beim Lesen</translation>
    </message>
    <message>
        <source>Picture is too large</source>
        <translation>Das Bild ist zu groß</translation>
    </message>
    <message>
        <source>%1 is cut short</source>
        <translation>%1 ist unvollständig</translation>
    </message>
    <message>
        <source>%1 is not a BMP picture</source>
        <translation>%1 ist kein BMP-Bild</translation>
    </message>
    <message numerus="yes">
        <source>%1 has a header of %2 bytes, which is none of the known sizes</source>
        <translation>
            <numerusform>%1 hat einen Header von %2 Byte, was keiner der bekannten Größen entspricht</numerusform>
            <numerusform>%1 hat einen Header von %2 Byte, was keiner der bekannten Größen entspricht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has %n bits per pixel</source>
        <translation>
            <numerusform>%1 hat %n Bit pro Pixel</numerusform>
            <numerusform>%1 hat %n Bit pro Pixel</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has compression %2 at %3 bits per pixel</source>
        <translation>%1 hat Kompression %2 bei %3 Bit pro Pixel</translation>
    </message>
    <message>
        <source>%1 has a width of %2 and a height of %3</source>
        <translation>%1 hat eine Breite von %2 und eine Höhe von %3</translation>
    </message>
    <message numerus="yes">
        <source>%1 has %2 scans (at most %3)</source>
        <translation>
            <numerusform>%1 hat %2 Scan (höchstens %3)</numerusform>
            <numerusform>%1 hat %2 Scans (höchstens %3)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is not a picture Peltwright can read</source>
        <translation>%1 ist kein Bild, das Peltwright lesen kann</translation>
    </message>
    <message>
        <source>%1 does not fit into memory</source>
        <translation>%1 passt nicht in den Speicher</translation>
    </message>
    <message>
        <source>%1 was read at another size</source>
        <translation>%1 wurde in einer anderen Größe gelesen</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1 ist leer</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Die Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>All pictures (%1)</source>
        <translation>Alle Bilder (%1)</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1 is %2&#xa0;×&#xa0;%3 pixels (%4)</source>
        <translation>%1 ist %2&#xa0;×&#xa0;%3 Pixel groß (%4)</translation>
    </message>
    <message>
        <source>at most %L1&#xa0;M&#xa0;pixels</source>
        <translation>höchstens %L1&#xa0;Mio.&#xa0;Pixel</translation>
    </message>
    <message>
        <source>at most %L1&#xa0;pixels</source>
        <translation>höchstens %L1&#xa0;Pixel</translation>
    </message>
    <message numerus="yes">
        <source>%1 has %n color planes</source>
        <translation>
            <numerusform>%1 hat %n Farbebene</numerusform>
            <numerusform>%1 hat %n Farbebenen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has a palette of %2 colors</source>
        <translation>
            <numerusform>%1 hat eine Palette mit %2 Farbe</numerusform>
            <numerusform>%1 hat eine Palette mit %2 Farben</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Peltwright</name>
    <message>
        <source>one skin file at a time, not %1</source>
        <translation>nur eine Skin-Datei auf einmal, nicht %1</translation>
    </message>
    <message>
        <source>&quot;peltwright-skin journal&quot; lists the saves set aside and writes their content out as skin files.</source>
        <translation>„peltwright-skin journal“ listet die beiseitegelegten Speichervorgänge auf und schreibt ihren Inhalt als Skin-Dateien heraus.</translation>
    </message>
    <message>
        <source>Editor for Jotter Desk and Rally Desk toolbar skins. Opens FILE, or else default_jd.tws beside the program when there is one. A FOLDER shows its skins in the skin gallery beside the editor.</source>
        <translation>Editor für Symbolleisten-Skins von Jotter Desk und Rally Desk. Öffnet FILE oder sonst default_jd.tws neben dem Programm, falls vorhanden. Bei einem Ordner (FOLDER) zeigt die Skin-Galerie neben dem Editor seine Skins.</translation>
    </message>
    <message>
        <source>The skin file (.tws) or folder to open.</source>
        <translation>Die zu öffnende Skin-Datei (.tws) oder der zu öffnende Ordner.</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
</context>
<context>
    <name>SkinTool</name>
    <message>
        <source>Target program: 1 Jotter Desk, 2 Rally Desk, 3 Moss Desk.</source>
        <translation>Zielprogramm: 1 Jotter Desk, 2 Rally Desk, 3 Moss Desk.</translation>
    </message>
    <message>
        <source>Skin name; an empty name is stored as &quot;[no name]&quot;.</source>
        <translation>Name des Skins; ein leerer Name wird als „[no name]“ gespeichert.</translation>
    </message>
    <message>
        <source>Skin version text.</source>
        <translation>Versionstext des Skins.</translation>
    </message>
    <message>
        <source>Author&apos;s name.</source>
        <translation>Name des Autors.</translation>
    </message>
    <message>
        <source>Author&apos;s e-mail address.</source>
        <translation>E-Mail-Adresse des Autors.</translation>
    </message>
    <message>
        <source>Author&apos;s ICQ number.</source>
        <translation>ICQ-Nummer des Autors.</translation>
    </message>
    <message>
        <source>Comments; each line break is stored as CR LF.</source>
        <translation>Kommentare; jeder Zeilenumbruch wird als CR LF gespeichert.</translation>
    </message>
    <message>
        <source>Comments from a UTF-8 file, taken exactly.</source>
        <translation>Kommentare aus einer UTF-8-Datei, unverändert übernommen.</translation>
    </message>
    <message>
        <source>Picture (BMP, PNG, GIF, JPEG, ...); its top-left 308 x 90 pixels are used.</source>
        <translation>Bild (BMP, PNG, GIF, JPEG …); verwendet werden seine 308 x 90 Pixel oben links.</translation>
    </message>
    <message>
        <source>--program takes 1, 2 or 3, not &quot;%1&quot;</source>
        <translation>--program erwartet 1, 2 oder 3, nicht „%1“</translation>
    </message>
    <message>
        <source>--comments and --comments-file cannot be given together</source>
        <translation>--comments und --comments-file können nicht zusammen angegeben werden</translation>
    </message>
    <message>
        <source>--transparent takes six hex digits BBGGRR, not &quot;%1&quot;</source>
        <translation>--transparent erwartet sechs Hexadezimalziffern BBGGRR, nicht „%1“</translation>
    </message>
    <message>
        <source>%1: too large for a skin&apos;s comments</source>
        <translation>%1: zu groß für die Kommentare eines Skins</translation>
    </message>
    <message>
        <source>%1: not valid UTF-8</source>
        <translation>%1: kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>%1: refused: %2</source>
        <translation>%1: abgelehnt: %2</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>File size:</source>
        <translation>Dateigröße:</translation>
    </message>
    <message>
        <source>Signature:</source>
        <translation>Signatur:</translation>
    </message>
    <message>
        <source>Program:</source>
        <translation>Programm:</translation>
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
        <translation>Bild:</translation>
    </message>
    <message>
        <source>Skin name:</source>
        <translation>Skin-Name:</translation>
    </message>
    <message>
        <source>Skin version:</source>
        <translation>Skin-Version:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>ICQ:</source>
        <translation>ICQ:</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Kommentare:</translation>
    </message>
    <message>
        <source>Checksum:</source>
        <translation>Prüfsumme:</translation>
    </message>
    <message>
        <source>Verdict:</source>
        <translation>Ergebnis:</translation>
    </message>
    <message numerus="yes">
        <source>%1 bytes</source>
        <translation>
            <numerusform>%1 Byte</numerusform>
            <numerusform>%1 Byte</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (none)</source>
        <translation>%1 (keines)</translation>
    </message>
    <message>
        <source>stored %1, computed %2</source>
        <translation>gespeichert %1, berechnet %2</translation>
    </message>
    <message>
        <source>The command.</source>
        <translation>Der Befehl.</translation>
    </message>
    <message>
        <source>%1 takes %2</source>
        <translation>%1 erwartet %2</translation>
    </message>
    <message>
        <source>%1: the picture is written as .bmp or .png</source>
        <translation>%1: das Bild wird als .bmp oder .png geschrieben</translation>
    </message>
    <message>
        <source>%1: the skin has no picture</source>
        <translation>%1: der Skin hat kein Bild</translation>
    </message>
    <message>
        <source>The skin file to write.</source>
        <translation>Die zu schreibende Skin-Datei.</translation>
    </message>
    <message>
        <source>The skin file to change.</source>
        <translation>Die zu ändernde Skin-Datei.</translation>
    </message>
    <message>
        <source>Changes the given fields of a skin file and keeps every other field.</source>
        <translation>Ändert die angegebenen Felder einer Skin-Datei und behält alle anderen bei.</translation>
    </message>
    <message>
        <source>Largest width and height in pixels (default 128).</source>
        <translation>Größte Breite und Höhe in Pixeln (Vorgabe 128).</translation>
    </message>
    <message>
        <source>--size takes 1 to 4096, not &quot;%1&quot;</source>
        <translation>--size erwartet 1 bis 4096, nicht „%1“</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>kein Befehl angegeben</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>unbekannter Befehl „%1“</translation>
    </message>
    <message>
        <source>Try &quot;%1 --help&quot;.</source>
        <translation>Versuchen Sie „%1 --help“.</translation>
    </message>
    <message>
        <source>standard output: %1</source>
        <translation>Standardausgabe: %1</translation>
    </message>
    <message>
        <source>cannot open: %1</source>
        <translation>kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>checksum mismatch (stored %1, computed %2)</source>
        <translation>Prüfsumme stimmt nicht (gespeichert %1, berechnet %2)</translation>
    </message>
    <message>
        <source>%1: an interrupted save of this file waits in the journal; the editor or &quot;%2 journal --finish&quot; finishes it</source>
        <translation>%1: ein unterbrochenes Speichern dieser Datei wartet im Journal; der Editor oder „%2 journal --finish“ schließt es ab</translation>
    </message>
    <message>
        <source>%1: %2; nothing was written (--no-journal writes it without protection against a crash)</source>
        <translation>%1: %2; nichts wurde geschrieben (--no-journal schreibt sie ohne Schutz vor einem Absturz)</translation>
    </message>
    <message>
        <source>Finish the interrupted saves that wait, as the editor does when it starts.</source>
        <translation>Die wartenden unterbrochenen Speichervorgänge abschließen, wie es der Editor beim Start tut.</translation>
    </message>
    <message>
        <source>Write the new content of the entry NAME as the skin file OUT.tws.</source>
        <translation>Den neuen Inhalt des Eintrags NAME als Skin-Datei OUT.tws schreiben.</translation>
    </message>
    <message>
        <source>Remove the entry NAME for good.</source>
        <translation>Den Eintrag NAME endgültig entfernen.</translation>
    </message>
    <message>
        <source>With --export: the skin file to write.</source>
        <translation>Mit --export: die zu schreibende Skin-Datei.</translation>
    </message>
    <message>
        <source>Lists the saves in place that a kill or a crash cut short: those that wait to be finished and those set aside, with the file, the time and the reason.</source>
        <translation>Listet die Speichervorgänge an Ort und Stelle auf, die ein Abbruch oder Absturz unterbrochen hat: die wartenden und die beiseitegelegten, mit Datei, Zeit und Grund.</translation>
    </message>
    <message>
        <source>journal takes one of --finish, --export and --discard</source>
        <translation>journal nimmt eine der Optionen --finish, --export und --discard</translation>
    </message>
    <message>
        <source>journal --export NAME takes OUT.tws, and only it</source>
        <translation>journal --export NAME nimmt OUT.tws, und nur das</translation>
    </message>
    <message>
        <source>there is no journal folder: neither XDG_STATE_HOME nor HOME is usable</source>
        <translation>es gibt keinen Journalordner: weder XDG_STATE_HOME noch HOME ist verwendbar</translation>
    </message>
    <message>
        <source>Journal: %1
</source>
        <translation>Journal: %1
</translation>
    </message>
    <message>
        <source>No interrupted saves.
</source>
        <translation>Keine unterbrochenen Speichervorgänge.
</translation>
    </message>
    <message>
        <source>set aside: %1</source>
        <translation>beiseitegelegt: %1</translation>
    </message>
    <message>
        <source>waits to be finished</source>
        <translation>wartet auf den Abschluss</translation>
    </message>
    <message>
        <source>file:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>saved:</source>
        <translation>gespeichert:</translation>
    </message>
    <message>
        <source>info, verify, export, create, set, thumbnail or journal.</source>
        <translation>info, verify, export, create, set, thumbnail oder journal.</translation>
    </message>
    <message>
        <source>%1: %2; nothing was written</source>
        <translation>%1: %2; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>Write a file that must be written in place even when its journal entry cannot be kept; a crash during the write can then leave the file broken. Also replace a file whose extended attributes cannot be read, without them.</source>
        <translation>Eine Datei, die an Ort und Stelle geschrieben werden muss, auch dann schreiben, wenn ihr Journaleintrag nicht angelegt werden kann; ein Absturz während des Schreibens kann die Datei dann beschädigt zurücklassen. Ebenso eine Datei ersetzen, deren erweiterte Attribute nicht gelesen werden können, ohne diese.</translation>
    </message>
    <message>
        <source>%1: %2; nothing was written (--no-journal writes it without them)</source>
        <translation>%1: %2; es wurde nichts geschrieben (--no-journal schreibt sie ohne diese)</translation>
    </message>
    <message>
        <source>Check the skin files of subfolders too.</source>
        <translation>Auch die Skin-Dateien der Unterordner prüfen.</translation>
    </message>
    <message>
        <source>%1: no skin files
</source>
        <translation>%1: keine Skin-Dateien
</translation>
    </message>
    <message>
        <source>With --export: write what a damaged entry holds where its new content is, even where it cannot be checked.</source>
        <translation>Mit --export: schreibt, was ein beschädigter Eintrag an der Stelle seines neuen Inhalts enthält, auch wo es sich nicht prüfen lässt.</translation>
    </message>
    <message>
        <source>journal --force goes with --export</source>
        <translation>journal --force gehört zu --export</translation>
    </message>
    <message>
        <source>%1: %2; --force writes what it holds, unchecked</source>
        <translation>%1: %2; --force schreibt ungeprüft, was er enthält</translation>
    </message>
    <message>
        <source>%1: written unchecked: %2 bytes of the %3 its entry gives; the content may be damaged</source>
        <translation>%1: ungeprüft geschrieben: %2 Bytes der %3, die sein Eintrag angibt; der Inhalt kann beschädigt sein</translation>
    </message>
    <message>
        <source> (its header is damaged, its new content intact: --export writes it)</source>
        <translation> (sein Kopf ist beschädigt, sein neuer Inhalt unversehrt: --export schreibt ihn heraus)</translation>
    </message>
    <message>
        <source> (damaged or incomplete: --export --force writes what it holds, unchecked)</source>
        <translation> (beschädigt oder unvollständig: --export --force schreibt ungeprüft, was er enthält)</translation>
    </message>
    <message>
        <source> (as a damaged header gives it)</source>
        <translation> (wie ein beschädigter Kopf ihn angibt)</translation>
    </message>
    <message>
        <source>%1: the skin ends at byte %2 of %3; the rest of the file is ignored</source>
        <translation>%1: der Skin endet bei Byte %2 von %3; der Rest der Datei wird ignoriert</translation>
    </message>
    <message>
        <source> (cannot be read: %1)</source>
        <translation> (kann nicht gelesen werden: %1)</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>Standardausgabe</translation>
    </message>
    <message>
        <source>--%1: not valid UTF-8</source>
        <translation>--%1: kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>--comments-file and --picture cannot both read standard input</source>
        <translation>--comments-file und --picture können nicht beide die Standardeingabe lesen</translation>
    </message>
    <message>
        <source>%1: unknown option</source>
        <translation>%1: unbekannte Option</translation>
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
        <translation>Rückgabewert:
  0  alles in Ordnung
  1  eine Datei ist ungültig oder abgelehnt, ein Schreiben schlug fehl, oder das
     Journal hält Speichervorgänge, die warten oder beiseitegelegt wurden
     (journal --finish: einer, den es nicht abschließen konnte oder beiseitelegte)
  2  falscher Aufruf: nichts wurde gelesen oder geschrieben
  3  eine Datei oder ein Ordner konnte nicht gelesen werden (auch ein Journal-Ordner)
Bei mehreren der höchste. Meldungen gehen an die Standardfehlerausgabe als
„peltwright-skin: DATEI: Grund“.</translation>
    </message>
    <message>
        <source>Print failures only: no notes, and no line for what is OK.</source>
        <translation>Nur Fehler ausgeben: keine Hinweise und keine Zeile für das, was in Ordnung ist.</translation>
    </message>
    <message>
        <source>Print one JSON object per line for each file (JSON Lines), with the same keys whatever the outcome.</source>
        <translation>Für jede Datei ein JSON-Objekt pro Zeile ausgeben (JSON Lines), mit denselben Schlüsseln, wie auch immer das Ergebnis ist.</translation>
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
        <translation>JSON (Format 1): jedes Objekt hat die Schlüssel format, file, fileNameEscaped,
status (ok, invalid oder unreadable), errorCode (feste Wörter wie
no-such-file oder checksum-mismatch, null bei OK), error (die Meldung in der
Sprache des Benutzers, null bei OK), result, fileSize, signature, programId,
param1, param2, width, height, param3, param4, transparentColor (die Zahl
0xBBGGRR), transparentColorText (BBGGRR als Text), skinName, skinVersion,
authorName, authorEmail, icqNumber, comments, storedChecksum und
computedChecksum; ein unbekannter Wert ist null. Zum Beispiel:
</translation>
    </message>
    <message>
        <source>The skin files; - reads one from standard input.</source>
        <translation>Die Skin-Dateien; - liest eine von der Standardeingabe.</translation>
    </message>
    <message>
        <source>Shows every field of skin files.</source>
        <translation>Zeigt jedes Feld von Skin-Dateien.</translation>
    </message>
    <message>
        <source>Skin files, and folders whose .tws files are checked; - reads a skin from standard input.</source>
        <translation>Skin-Dateien und Ordner, deren .tws-Dateien geprüft werden; - liest einen Skin von der Standardeingabe.</translation>
    </message>
    <message>
        <source>Checks skin files as the editor reads them; of a folder, the files whose names end in .tws in any letter case, and says why of a name that is no file (a link that leads nowhere). Prints one line for each file, &quot;FILE: OK&quot; or &quot;FILE: reason&quot;.</source>
        <translation>Prüft Skin-Dateien, wie der Editor sie liest; bei einem Ordner die Dateien, deren Namen in beliebiger Schreibung auf .tws enden, und nennt den Grund bei einem Namen, der keine Datei ist (eine Verknüpfung ins Leere). Gibt für jede Datei eine Zeile aus, „FILE: OK“ oder „FILE: Grund“.</translation>
    </message>
    <message>
        <source>With --json, the objects of &quot;info --json&quot;, one for each file and for
each folder that cannot be read.
</source>
        <translation>Mit --json die Objekte von „info --json“, eines für jede Datei und für
jeden Ordner, der nicht gelesen werden kann.
</translation>
    </message>
    <message>
        <source>Write the picture as bmp or png whatever OUT&apos;s name; needed when OUT is -.</source>
        <translation>Das Bild als bmp oder png schreiben, gleich wie OUT heißt; nötig, wenn OUT - ist.</translation>
    </message>
    <message>
        <source>The skin file and the picture file to write; - for FILE.tws reads standard input, - for OUT writes standard output.</source>
        <translation>Die Skin-Datei und die zu schreibende Bilddatei; - für FILE.tws liest die Standardeingabe, - für OUT schreibt auf die Standardausgabe.</translation>
    </message>
    <message>
        <source>Writes the skin&apos;s picture as BMP or PNG, by OUT&apos;s extension or --format.</source>
        <translation>Schreibt das Bild des Skins als BMP oder PNG, nach der Endung von OUT oder --format.</translation>
    </message>
    <message>
        <source>--format takes bmp or png, not &quot;%1&quot;</source>
        <translation>--format nimmt bmp oder png, nicht „%1“</translation>
    </message>
    <message>
        <source>%1: --format bmp or --format png says how to write it</source>
        <translation>%1: --format bmp oder --format png sagt, wie es geschrieben wird</translation>
    </message>
    <message>
        <source>set takes at least one field to change</source>
        <translation>set braucht mindestens ein Feld, das es ändert</translation>
    </message>
    <message>
        <source>The skin file and the PNG file to write; - for FILE.tws reads standard input, - for OUT.png writes standard output.</source>
        <translation>Die Skin-Datei und die zu schreibende PNG-Datei; - für FILE.tws liest die Standardeingabe, - für OUT.png schreibt auf die Standardausgabe.</translation>
    </message>
    <message>
        <source>With the listing: print it as one JSON document.</source>
        <translation>Mit der Liste: sie als ein JSON-Dokument ausgeben.</translation>
    </message>
    <message>
        <source>JSON (format 1): one object with the keys format, folder,
folderNameEscaped, status, errorCode, error and entries, an array (null when
the folder cannot be read) of objects with the keys name, nameEscaped, file,
fileNameEscaped, fileNameChecked, saved, state (waits, never-begun or
set-aside), reasonCode, reason, whole, newContentIntact, size, errorCode and
error; null where not known.
</source>
        <translation>JSON (Format 1): ein Objekt mit den Schlüsseln format, folder,
folderNameEscaped, status, errorCode, error und entries, einem Array (null, wenn
der Ordner nicht gelesen werden kann) von Objekten mit den Schlüsseln name, nameEscaped, file,
fileNameEscaped, fileNameChecked, saved, state (waits, never-begun oder
set-aside), reasonCode, reason, whole, newContentIntact, size, errorCode und
error; null, wo unbekannt.
</translation>
    </message>
    <message>
        <source>journal --json goes with the listing alone</source>
        <translation>journal --json gehört nur zur Liste</translation>
    </message>
    <message>
        <source>%1: dropped its entry %2: the file was never touched</source>
        <translation>%1: sein Eintrag %2 wurde verworfen: die Datei wurde nie angerührt</translation>
    </message>
    <message>
        <source>the file was never touched; finishing drops it</source>
        <translation>die Datei wurde nie angerührt; Abschließen verwirft den Eintrag</translation>
    </message>
    <message>
        <source>Transparent color as six hex digits, blue first.</source>
        <translation>Transparente Farbe als sechs Hexadezimalziffern, Blau zuerst.</translation>
    </message>
    <message>
        <source>Transparent color:</source>
        <translation>Transparente Farbe:</translation>
    </message>
    <message>
        <source>Makes a skin file as the editor saves it: Jotter Desk, &quot;[no name]&quot;, transparent color 000000 and a white picture unless given.</source>
        <translation>Erstellt eine Skin-Datei, wie der Editor sie speichert: Jotter Desk, „[no name]“, transparente Farbe 000000 und ein weißes Bild, sofern nicht anders angegeben.</translation>
    </message>
    <message>
        <source>Draws the skin&apos;s picture, its transparent color see-through, as a PNG for file managers.</source>
        <translation>Zeichnet das Bild des Skins als PNG für Dateimanager, seine transparente Farbe durchsichtig.</translation>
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
        <translation>Untersucht, prüft, erstellt und bearbeitet Peltwright-Skin-Dateien (.tws).

Befehle:
  info [--json] FILE...     jedes Feld von Skins
  verify [-r] [--json] FILE|FOLDER...
                            OK oder der Grund, eine Zeile je Datei; bei einem
                            Ordner seine .tws-Dateien, mit -r auch die der Unterordner
  export FILE.tws OUT       das Bild als OUT.bmp oder OUT.png
  create OUT.tws [Felder]   ein neuer Skin, wie der Editor ihn speichert
  set FILE.tws [Felder]     die angegebenen Felder ändern, die anderen behalten
  thumbnail [-s SIZE] FILE.tws OUT.png
                            ein Bild für Dateimanager
  journal [--json | --finish | --export NAME OUT.tws [--force] | --discard NAME]
                            durch einen Absturz unterbrochene Speichervorgänge: auflisten, abschließen, zurückholen

Felder, für create und set (siehe create --help):
  --program N               %1
  --name T, --version T, --author T, --email T, --icq T
                            die Texte
  --comments T | --comments-file F
                            die Kommentare, oder die einer UTF-8-Datei
  --transparent BBGGRR      die transparente Farbe, Blau zuerst
  --picture IMAGE           das Bild, seine linken oberen 308 x 90 Pixel
  --no-journal              ein Schreiben an Ort und Stelle darf ohne seinen
                            Journaleintrag erfolgen

Eine Datei namens - ist die Standardeingabe (info, verify, export, thumbnail,
--comments-file, --picture); ein OUT namens - die Standardausgabe (export --format bmp|png,
thumbnail). --json gibt je Datei ein JSON-Objekt pro Zeile aus (info, verify) oder ein
JSON-Dokument (journal), mit denselben Schlüsseln, wie auch immer das Ergebnis ist;
„COMMAND --help“ nennt sie. Jeder Befehl nimmt --quiet: nur Fehler.

„COMMAND --help“ beschreibt einen Befehl.</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>Über Peltwright</translation>
    </message>
    <message>
        <source>Tamber Works Toolbar Peltwright</source>
        <translation>Tamber Works Toolbar Peltwright</translation>
    </message>
    <message>
        <source>Version 1.2 beta</source>
        <translation>Version 1.2 Beta</translation>
    </message>
    <message>
        <source>Copyright © Peltwright developers</source>
        <translation>Copyright © Peltwright-Entwickler</translation>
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
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignorieren</translation>
    </message>
    <message>
        <source>The skin file was changed on disk</source>
        <translation>Die Skin-Datei wurde auf dem Datenträger geändert</translation>
    </message>
    <message>
        <source>%1 was changed by another program since it was opened. Replace it with this skin?</source>
        <translation>%1 wurde seit dem Öffnen von einem anderen Programm geändert. Durch diesen Skin ersetzen?</translation>
    </message>
    <message>
        <source>%1 was changed by another program. Reload drops your unsaved changes.</source>
        <translation>%1 wurde von einem anderen Programm geändert. „Neu laden“ verwirft Ihre ungespeicherten Änderungen.</translation>
    </message>
    <message>
        <source>%1 was changed by another program.</source>
        <translation>%1 wurde von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>%1 was deleted or moved away. Save writes it anew.</source>
        <translation>%1 wurde gelöscht oder verschoben. Speichern legt die Datei neu an.</translation>
    </message>
    <message>
        <source>Changes to %1 by other programs cannot be followed: the system has no file watches left.</source>
        <translation>Änderungen anderer Programme an %1 können nicht verfolgt werden: Das System hat keine Dateiüberwachungen mehr frei.</translation>
    </message>
</context>
<context>
    <name>TColourCoverage</name>
    <message>
        <source>does not occur in the picture: nothing will be see-through</source>
        <translation>kommt im Bild nicht vor: nichts wird durchsichtig</translation>
    </message>
    <message>
        <source>1&#xa0;pixel, &lt;1&#xa0;%</source>
        <translation>1&#xa0;Pixel, &lt;1&#xa0;%</translation>
    </message>
    <message numerus="yes">
        <source>%Ln&#xa0;pixels, &lt;1&#xa0;%</source>
        <translation>
            <numerusform>%Ln&#xa0;Pixel, &lt;1&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;Pixel, &lt;1&#xa0;%</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln&#xa0;pixels, &gt;99&#xa0;%</source>
        <translation>
            <numerusform>%Ln&#xa0;Pixel, &gt;99&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;Pixel, &gt;99&#xa0;%</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln&#xa0;pixels, %1&#xa0;%</source>
        <translation>
            <numerusform>%Ln&#xa0;Pixel, %1&#xa0;%</numerusform>
            <numerusform>%Ln&#xa0;Pixel, %1&#xa0;%</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TFileDialogRequests</name>
    <message>
        <source>Tamber Works Skin (*.tws)</source>
        <translation>Tamber-Works-Skin (*.tws)</translation>
    </message>
    <message>
        <source>Bitmaps *.bmp (*.bmp)</source>
        <translation>Bitmaps *.bmp (*.bmp)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
</context>
<context>
    <name>TFileResult</name>
    <message>
        <source>disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>disk quota exceeded</source>
        <translation>Speicherkontingent überschritten</translation>
    </message>
    <message>
        <source>file too large for this system&apos;s limit</source>
        <translation>Datei zu groß für die Grenze dieses Systems</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>read-only file system</source>
        <translation>schreibgeschütztes Dateisystem</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>Datei existiert nicht</translation>
    </message>
    <message>
        <source>no such folder</source>
        <translation>Ordner existiert nicht</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>ein Teil des Pfades ist kein Ordner</translation>
    </message>
    <message>
        <source>is a directory</source>
        <translation>ist ein Ordner</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>name too long</source>
        <translation>Name zu lang</translation>
    </message>
    <message>
        <source>too many symbolic links</source>
        <translation>zu viele symbolische Verknüpfungen</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>nicht genügend Speicher</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>zu viele offene Dateien</translation>
    </message>
    <message>
        <source>the file changed while it was read</source>
        <translation>die Datei hat sich beim Lesen geändert</translation>
    </message>
    <message>
        <source>too large to be written in place</source>
        <translation>zu groß, um an Ort und Stelle geschrieben zu werden</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>wird von einem anderen Programm verwendet</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>; the old content could not be put back</source>
        <translation>; der alte Inhalt konnte nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>zu groß</translation>
    </message>
    <message>
        <source>%1: an interrupted save was finished</source>
        <translation>%1: ein unterbrochenes Speichern wurde abgeschlossen</translation>
    </message>
    <message>
        <source>%1: an interrupted save could not be finished: %2</source>
        <translation>%1: ein unterbrochenes Speichern konnte nicht abgeschlossen werden: %2</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>read or write failed</source>
        <translation>Lesen oder Schreiben fehlgeschlagen</translation>
    </message>
    <message>
        <source>missing or out-of-range length</source>
        <translation>Länge fehlt oder liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>content does not fit its length or checksum mismatch</source>
        <translation>Inhalt passt nicht zu seiner Länge oder Prüfsumme stimmt nicht</translation>
    </message>
    <message>
        <source>fewer bytes read or written than the file needs</source>
        <translation>weniger Bytes gelesen oder geschrieben, als die Datei braucht</translation>
    </message>
    <message>
        <source>unknown result</source>
        <translation>unbekanntes Ergebnis</translation>
    </message>
    <message>
        <source>file too short</source>
        <translation>Datei zu kurz</translation>
    </message>
    <message>
        <source>length out of range</source>
        <translation>Länge außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>content does not fit its length</source>
        <translation>Inhalt passt nicht zu seiner Länge</translation>
    </message>
    <message>
        <source>checksum does not match</source>
        <translation>Prüfsumme stimmt nicht</translation>
    </message>
    <message>
        <source>out of memory or read failed</source>
        <translation>nicht genügend Speicher oder Lesen fehlgeschlagen</translation>
    </message>
    <message>
        <source>not a skin file</source>
        <translation>keine Skin-Datei</translation>
    </message>
    <message>
        <source>unknown problem</source>
        <translation>unbekanntes Problem</translation>
    </message>
    <message>
        <source>it would be written in place, and there is no folder for its journal entry</source>
        <translation>sie würde an Ort und Stelle geschrieben, und es gibt keinen Ordner für ihren Journaleintrag</translation>
    </message>
    <message>
        <source>it would be written in place, and its journal entry cannot be written in %1: %2</source>
        <translation>sie würde an Ort und Stelle geschrieben, und ihr Journaleintrag kann nicht in %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the journal entry is damaged or incomplete</source>
        <translation>der Journaleintrag ist beschädigt oder unvollständig</translation>
    </message>
    <message>
        <source>the file is gone</source>
        <translation>die Datei ist nicht mehr da</translation>
    </message>
    <message>
        <source>the file was replaced since</source>
        <translation>die Datei wurde inzwischen ersetzt</translation>
    </message>
    <message>
        <source>the file was changed since by another program</source>
        <translation>die Datei wurde inzwischen von einem anderen Programm geändert</translation>
    </message>
    <message>
        <source>a later save of the file was interrupted too</source>
        <translation>ein späteres Speichern der Datei wurde ebenfalls unterbrochen</translation>
    </message>
    <message>
        <source>for a reason not recorded</source>
        <translation>aus einem nicht vermerkten Grund</translation>
    </message>
    <message>
        <source>%1: a damaged journal entry was set aside</source>
        <translation>%1: ein beschädigter Journaleintrag wurde beiseitegelegt</translation>
    </message>
    <message>
        <source>%1: an interrupted save was set aside in %2: %3</source>
        <translation>%1: ein unterbrochenes Speichern wurde in %2 beiseitegelegt: %3</translation>
    </message>
    <message>
        <source>another program changed or replaced the file since it was read</source>
        <translation>ein anderes Programm hat die Datei geändert oder ersetzt, seit sie gelesen wurde</translation>
    </message>
    <message>
        <source>the file has extended attributes this user cannot read, which its new copy would lack</source>
        <translation>die Datei hat erweiterte Attribute, die dieser Benutzer nicht lesen kann und die ihrer neuen Kopie fehlen würden</translation>
    </message>
    <message>
        <source>another program wrote the file while it was being written in place, so it may hold parts of both; this save is kept in the journal</source>
        <translation>ein anderes Programm hat die Datei beschrieben, während sie an Ort und Stelle geschrieben wurde, sie kann also Teile von beiden enthalten; dieser Speichervorgang bleibt im Journal erhalten</translation>
    </message>
    <message>
        <source>another program wrote the file just before this save replaced it; that change is not in the file</source>
        <translation>ein anderes Programm hat die Datei beschrieben, kurz bevor dieser Speichervorgang sie ersetzte; diese Änderung ist nicht in der Datei</translation>
    </message>
    <message>
        <source>it is owned by another user, so nothing in it is used</source>
        <translation>er gehört einem anderen Benutzer, daher wird nichts darin verwendet</translation>
    </message>
    <message>
        <source>other users may write it, so nothing in it is used</source>
        <translation>andere Benutzer dürfen hineinschreiben, daher wird nichts darin verwendet</translation>
    </message>
    <message>
        <source>it is a symbolic link, so nothing in it is used</source>
        <translation>er ist eine symbolische Verknüpfung, daher wird nichts darin verwendet</translation>
    </message>
    <message>
        <source>the file holds the old bytes again</source>
        <translation>die Datei enthält wieder die alten Bytes</translation>
    </message>
    <message>
        <source>the save never touched the file</source>
        <translation>der Speichervorgang hat die Datei nie berührt</translation>
    </message>
    <message>
        <source>%1: the journal is not this user&apos;s alone: %2</source>
        <translation>%1: das Journal gehört nicht diesem Benutzer allein: %2</translation>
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
        <translation>Programm:</translation>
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
        <translation>Name:</translation>
    </message>
    <message>
        <source>Skin Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Authors Name:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Author&apos;s e-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>ICQ: </source>
        <translation>ICQ: </translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Kommentare:</translation>
    </message>
    <message>
        <source>Bitmap:</source>
        <translation>Bild:</translation>
    </message>
    <message>
        <source>Load Picture</source>
        <translation>Bild laden</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Transparent Color: </source>
        <translation>Transparente Farbe: </translation>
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
        <translation>Der Skin wurde geändert. Vor dem Öffnen eines anderen Skins speichern?</translation>
    </message>
    <message>
        <source>Skin corrupted or file read error</source>
        <translation>Skin beschädigt oder Fehler beim Lesen der Datei</translation>
    </message>
    <message>
        <source>Skin has been changed. Save it before exit?</source>
        <translation>Der Skin wurde geändert. Vor dem Beenden speichern?</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>&amp;Skin</source>
        <translation>&amp;Skin</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Zuletzt &amp;geöffnet</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Öffnen…</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Speichern…</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Reload &amp;Picture</source>
        <translation>&amp;Bild neu laden</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>&amp;Toolbar Preview...</source>
        <translation>&amp;Symbolleistenvorschau…</translation>
    </message>
    <message>
        <source>&amp;About Peltwright...</source>
        <translation>Über &amp;Peltwright…</translation>
    </message>
    <message>
        <source>Peltwright &amp;Help</source>
        <translation>Peltwright-&amp;Hilfe</translation>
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
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Wiederholen: %1</translation>
    </message>
    <message>
        <source>Skin has been changed. Save it before starting a new skin?</source>
        <translation>Der Skin wurde geändert. Vor dem Anlegen eines neuen Skins speichern?</translation>
    </message>
    <message>
        <source>Skin &amp;Gallery...</source>
        <translation>Skin-&amp;Galerie…</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>P&amp;lace Picture...</source>
        <translation>Bild &amp;platzieren...</translation>
    </message>
    <message>
        <source>Reco&amp;ver Unsaved Skins...</source>
        <translation>Ungespeicherte Skins &amp;wiederherstellen...</translation>
    </message>
    <message>
        <source>Skin has been changed. Save it before recovering another skin?</source>
        <translation>Der Skin wurde geändert. Vor dem Wiederherstellen eines anderen Skins speichern?</translation>
    </message>
    <message>
        <source>Save to Same &amp;File</source>
        <translation>In &amp;dieselbe Datei speichern</translation>
    </message>
    <message>
        <source>Ctrl+Alt+S</source>
        <translation>Ctrl+Alt+S</translation>
    </message>
    <message>
        <source>Program %1</source>
        <translation>Programm %1</translation>
    </message>
    <message>
        <source>Click on the color that should be transparent</source>
        <translation>Klicken Sie auf die Farbe, die transparent sein soll</translation>
    </message>
    <message>
        <source>&amp;Transparent Color...</source>
        <translation>&amp;Transparente Farbe…</translation>
    </message>
    <message>
        <source>Transparent color</source>
        <translation>Transparente Farbe</translation>
    </message>
    <message>
        <source>Click to choose the color in the color dialog</source>
        <translation>Klicken, um die Farbe im Farbdialog zu wählen</translation>
    </message>
    <message>
        <source>Transparent color, BBGGRR</source>
        <translation>Transparente Farbe, BBGGRR</translation>
    </message>
</context>
<context>
    <name>TGalleryFactsCache</name>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>TGalleryModel</name>
    <message>
        <source>program %1</source>
        <translation>Programm %1</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Wird gelesen…</translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation>Kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Name: %1</source>
        <translation>Name: %1</translation>
    </message>
    <message>
        <source>Author: %1</source>
        <translation>Autor: %1</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Program: %1</source>
        <translation>Programm: %1</translation>
    </message>
    <message>
        <source>Open in the editor</source>
        <translation>Im Editor geöffnet</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>Peltwright Help</source>
        <translation>Peltwright-Hilfe</translation>
    </message>
    <message>
        <source>A new skin: Skin ▸ New</source>
        <translation>Ein neuer Skin: Skin ▸ Neu</translation>
    </message>
    <message>
        <source>Skin ▸ Open...</source>
        <translation>Skin ▸ Öffnen…</translation>
    </message>
    <message>
        <source>One of the last skins: Skin ▸ Open Recent</source>
        <translation>Einer der letzten Skins: Skin ▸ Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Skin ▸ Save...</source>
        <translation>Skin ▸ Speichern…</translation>
    </message>
    <message>
        <source>Quit: Skin ▸ Exit</source>
        <translation>Beenden: Skin ▸ Beenden</translation>
    </message>
    <message>
        <source>Edit ▸ Undo</source>
        <translation>Bearbeiten ▸ Rückgängig</translation>
    </message>
    <message>
        <source>Edit ▸ Redo</source>
        <translation>Bearbeiten ▸ Wiederholen</translation>
    </message>
    <message>
        <source>The picture&apos;s file again: Edit ▸ Reload Picture</source>
        <translation>Die Bilddatei erneut: Bearbeiten ▸ Bild neu laden</translation>
    </message>
    <message>
        <source>View ▸ Toolbar Preview...</source>
        <translation>Ansicht ▸ Symbolleistenvorschau…</translation>
    </message>
    <message>
        <source>This help: About ▸ Peltwright Help</source>
        <translation>Diese Hilfe: Hilfe ▸ Peltwright-Hilfe</translation>
    </message>
    <message>
        <source>The menu bar</source>
        <translation>Die Menüleiste</translation>
    </message>
    <message>
        <source>The Skin, Edit, View and About menus</source>
        <translation>Die Menüs Skin, Bearbeiten, Ansicht und Hilfe</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>What a skin holds</source>
        <translation>Was ein Skin enthält</translation>
    </message>
    <message>
        <source>Where the editor keeps its files</source>
        <translation>Wo der Editor seine Dateien ablegt</translation>
    </message>
    <message>
        <source>The settings (recent skins, folders, the window&apos;s place) are kept in %1.</source>
        <translation>Die Einstellungen (zuletzt geöffnete Skins, Ordner, die Position des Fensters) liegen in %1.</translation>
    </message>
    <message>
        <source>%1, %2, then 1–9 or 0</source>
        <translation>%1, %2, dann 1–9 oder 0</translation>
    </message>
    <message>
        <source>You can type up to %1&#xa0;characters into each text field and up to %2 into Comments, where a line break counts as two. A few characters, such as most emoji, count as two, as the skin file stores them. A longer text read from a skin file is kept whole.</source>
        <translation>In jedes Textfeld können Sie bis zu %1&#xa0;Zeichen eingeben, in „Kommentare“ bis zu %2, wobei ein Zeilenumbruch als zwei zählt. Einige Zeichen, etwa die meisten Emoji, zählen als zwei, so wie die Skin-Datei sie speichert. Ein längerer Text aus einer Skin-Datei bleibt vollständig erhalten.</translation>
    </message>
    <message>
        <source>View ▸ Skin Gallery...</source>
        <translation>Ansicht ▸ Skin-Galerie…</translation>
    </message>
    <message>
        <source>The skin gallery</source>
        <translation>Die Skin-Galerie</translation>
    </message>
    <message>
        <source>View ▸ Skin Gallery (%1) shows every skin of a folder as its picture, with its name and, below it, its author, version and program. A file that is not a valid skin is marked with the reason, and the line above the pictures counts the skins and the files that cannot be read.</source>
        <translation>Ansicht ▸ Skin-Galerie (%1) zeigt jeden Skin eines Ordners als sein Bild, mit seinem Namen und darunter Autor, Version und Programm. Eine Datei, die kein gültiger Skin ist, wird mit dem Grund markiert, und die Zeile über den Bildern zählt die Skins und die Dateien, die nicht gelesen werden können.</translation>
    </message>
    <message>
        <source>Type in Find (%1) to narrow the skins down by name, author, version or comments; the arrow keys move between them, and Enter or a double-click opens one as Skin ▸ Open does. A skin can also be dragged onto this window or to a file manager.</source>
        <translation>Tippen Sie in „Suchen“ (%1), um die Skins nach Name, Autor, Version oder Kommentar einzugrenzen; die Pfeiltasten wechseln zwischen ihnen, und die Eingabetaste oder ein Doppelklick öffnet einen wie Skin ▸ Öffnen. Ein Skin lässt sich auch auf dieses Fenster oder in einen Dateimanager ziehen.</translation>
    </message>
    <message>
        <source>A folder named when the editor starts (peltwright FOLDER) or dropped on its window opens in the gallery. The gallery follows the folder as other programs change it.</source>
        <translation>Ein beim Start des Editors genannter (peltwright FOLDER) oder auf sein Fenster gezogener Ordner öffnet sich in der Galerie. Die Galerie folgt dem Ordner, wenn andere Programme ihn ändern.</translation>
    </message>
    <message>
        <source>Load Picture reads %1 files of %2 (%3&#xa0;×&#xa0;%4, for example). Save Picture writes BMP or PNG.</source>
        <translation>„Bild laden“ liest %1-Dateien (%2, zum Beispiel %3&#xa0;×&#xa0;%4). „Bild speichern“ schreibt BMP oder PNG.</translation>
    </message>
    <message>
        <source>While a skin has unsaved changes, a copy of it is kept in %1 until you save or drop them; after a crash, the next start offers to recover it, and Skin ▸ Recover Unsaved Skins... offers it again after Later.</source>
        <translation>Solange ein Skin ungespeicherte Änderungen hat, wird eine Kopie davon in %1 aufbewahrt, bis Sie sie speichern oder verwerfen; nach einem Absturz bietet der nächste Start an, sie wiederherzustellen, und Skin ▸ Ungespeicherte Skins wiederherstellen... bietet sie nach „Später“ erneut an.</translation>
    </message>
    <message>
        <source>The color dialog: Skin ▸ Transparent Color...</source>
        <translation>Der Farbdialog: Skin ▸ Transparente Farbe…</translation>
    </message>
    <message>
        <source>The transparent color</source>
        <translation>Die transparente Farbe</translation>
    </message>
    <message>
        <source>The notes program shows every pixel of the transparent color as transparent: its window shows through the toolbar there.</source>
        <translation>Das Notizprogramm zeigt jedes Pixel der transparenten Farbe durchsichtig: Dort scheint sein Fenster durch die Symbolleiste.</translation>
    </message>
    <message>
        <source>To pick it, click a pixel of the picture, or drag over the picture until the color is the one you want. A click or a drag in the Toolbar Preview picks it the same way.</source>
        <translation>Um sie aufzunehmen, klicken Sie auf ein Pixel des Bildes oder ziehen Sie über das Bild, bis die gewünschte Farbe gewählt ist. Ein Klick oder Ziehen in der Symbolleistenvorschau nimmt sie ebenso auf.</translation>
    </message>
    <message>
        <source>To choose it in the color dialog, click the color swatch under “Transparent Color:”, or use Skin ▸ Transparent Color...</source>
        <translation>Um sie im Farbdialog zu wählen, klicken Sie auf das Farbfeld unter „Transparente Farbe:“ oder wählen Sie Skin ▸ Transparente Farbe…</translation>
    </message>
    <message>
        <source>To type it, use the field marked BBGGRR: six hex digits, two each for blue, green and red, in that order. That is the reverse of the web&apos;s RRGGBB: pure red is 0000FF, pure blue is FF0000, and the web color #336699 is 996633 here.</source>
        <translation>Um sie einzugeben, nutzen Sie das Feld BBGGRR: sechs Hexadezimalziffern, je zwei für Blau, Grün und Rot, in dieser Reihenfolge. Das ist die Umkehrung des im Web üblichen RRGGBB: Reines Rot ist 0000FF, reines Blau FF0000, und die Webfarbe #336699 ist hier 996633.</translation>
    </message>
    <message>
        <source>View ▸ Toolbar Preview (%1) shows the toolbar as the notes program draws it, with the transparent color left out, on a light, dark or checkered background, at 1×, 2× or 4×.</source>
        <translation>Ansicht ▸ Symbolleistenvorschau (%1) zeigt die Symbolleiste so, wie das Notizprogramm sie zeichnet, ohne die transparente Farbe, auf hellem, dunklem oder Schachbrett-Hintergrund, in 1×, 2× oder 4×.</translation>
    </message>
    <message>
        <source>The toolbar&apos;s picture is %1&#xa0;×&#xa0;%2&#xa0;pixels. Of a larger picture a skin keeps the top-left %1&#xa0;×&#xa0;%2; where a smaller one does not reach, the toolbar is white. A note under the color says so when a picture is not %1&#xa0;×&#xa0;%2.</source>
        <translation>Das Bild der Symbolleiste ist %1&#xa0;×&#xa0;%2&#xa0;Pixel groß. Von einem größeren Bild behält ein Skin die linken oberen %1&#xa0;×&#xa0;%2; wo ein kleineres nicht hinreicht, ist die Symbolleiste weiß. Ein Hinweis unter der Farbe sagt es, wenn ein Bild nicht %1&#xa0;×&#xa0;%2 groß ist.</translation>
    </message>
    <message>
        <source>To use another part, or the whole picture scaled, choose Edit ▸ Place Picture... (or the link in the note): move the frame over the picture with the mouse or the arrow keys (Shift moves ten pixels at a time), or choose Centre, Scale to fit or Scale to fill. Where the picture does not cover the toolbar, it gets the transparent color. Reload Picture places the picture file the same way.</source>
        <translation>Um einen anderen Teil oder das ganze Bild verkleinert zu verwenden, wählen Sie Bearbeiten ▸ Bild platzieren... (oder den Link im Hinweis): Verschieben Sie den Rahmen mit der Maus oder den Pfeiltasten über das Bild (mit Umschalt um zehn Pixel), oder wählen Sie Mitte, Einpassen oder Ausfüllen. Wo das Bild die Symbolleiste nicht bedeckt, erhält sie die transparente Farbe. „Bild neu laden“ platziert die Bilddatei auf dieselbe Weise.</translation>
    </message>
    <message>
        <source>Beside the transparent color, a line says how many of the toolbar&apos;s pixels have it, and warns when none do: then nothing of the toolbar is see-through.</source>
        <translation>Neben der transparenten Farbe steht, wie viele Pixel der Symbolleiste sie haben, mit einer Warnung, wenn es keine sind: Dann ist nichts an der Symbolleiste durchsichtig.</translation>
    </message>
</context>
<context>
    <name>THexFieldMark</name>
    <message>
        <source>“%1” is not a hex digit: type six of 0–9 and A–F, blue first (BBGGRR)</source>
        <translation>„%1“ ist keine Hexadezimalziffer: Geben Sie sechs aus 0–9 und A–F ein, Blau zuerst (BBGGRR)</translation>
    </message>
    <message numerus="yes">
        <source>%n of 6 hex digits typed: the color changes at the sixth (BBGGRR)</source>
        <translation>
            <numerusform>%n von 6 Hexadezimalziffern eingegeben: Die Farbe ändert sich bei der sechsten (BBGGRR)</numerusform>
            <numerusform>%n von 6 Hexadezimalziffern eingegeben: Die Farbe ändert sich bei der sechsten (BBGGRR)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMessageBoxes</name>
    <message>
        <source>Save without protection against a crash?</source>
        <translation>Ohne Schutz vor einem Absturz speichern?</translation>
    </message>
    <message>
        <source>%1
%2.

If the editor or the computer stops during this save, the file may be left broken. No: keep the file as it is.</source>
        <translation>%1
%2.

Wenn der Editor oder der Computer während dieses Speicherns anhält, kann die Datei beschädigt zurückbleiben. Nein: die Datei bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>Save without the file&apos;s extended attributes?</source>
        <translation>Ohne die erweiterten Attribute der Datei speichern?</translation>
    </message>
    <message>
        <source>%1
%2.

The saved file will not have them. No: keep the file as it is.</source>
        <translation>%1
%2.

Die gespeicherte Datei wird sie nicht haben. Nein: die Datei bleibt, wie sie ist.</translation>
    </message>
</context>
<context>
    <name>TPictureFileDialog</name>
    <message>
        <source>Picture preview</source>
        <translation>Bildvorschau</translation>
    </message>
    <message>
        <source>Not a picture that can be read</source>
        <translation>Kein lesbares Bild</translation>
    </message>
    <message>
        <source>%1: too large</source>
        <translation>%1: zu groß</translation>
    </message>
    <message>
        <source>%1&#xa0;×&#xa0;%2&#xa0;pixels</source>
        <translation>%1&#xa0;×&#xa0;%2&#xa0;Pixel</translation>
    </message>
</context>
<context>
    <name>TPicturePlacementDialog</name>
    <message>
        <source>Place Picture</source>
        <translation>Bild platzieren</translation>
    </message>
    <message>
        <source>The toolbar shows %1&#xa0;×&#xa0;%2&#xa0;pixels. Drag the frame, or move it with the arrow keys, to choose the part of the picture it shows.</source>
        <translation>Die Symbolleiste zeigt %1&#xa0;×&#xa0;%2&#xa0;Pixel. Ziehen Sie den Rahmen oder verschieben Sie ihn mit den Pfeiltasten, um den Teil des Bildes zu wählen, den sie zeigt.</translation>
    </message>
    <message>
        <source>Part of the picture</source>
        <translation>Teil des Bildes</translation>
    </message>
    <message>
        <source>Drag the frame or move it with the arrow keys; Shift moves it by 10 pixels</source>
        <translation>Rahmen ziehen oder mit den Pfeiltasten verschieben; mit Umschalt um 10 Pixel</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>&amp;Zoom:</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>An Fenster anpassen</translation>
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
        <translation>Platzierung</translation>
    </message>
    <message>
        <source>&amp;Top-left</source>
        <translation>&amp;Oben links</translation>
    </message>
    <message>
        <source>&amp;Centre</source>
        <translation>&amp;Mitte</translation>
    </message>
    <message>
        <source>Scale to &amp;fit</source>
        <translation>&amp;Einpassen</translation>
    </message>
    <message>
        <source>&amp;Scale to fill</source>
        <translation>&amp;Ausfüllen</translation>
    </message>
    <message>
        <source>Toolbar:</source>
        <translation>Symbolleiste:</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Symbolleiste</translation>
    </message>
    <message>
        <source>The picture as the toolbar shows it</source>
        <translation>Das Bild, wie die Symbolleiste es zeigt</translation>
    </message>
    <message>
        <source>&amp;X:</source>
        <translation>&amp;X:</translation>
    </message>
    <message>
        <source>Frame X</source>
        <translation>Rahmen X</translation>
    </message>
    <message>
        <source>Where the frame&apos;s top-left corner lies on the placed picture, in pixels</source>
        <translation>Wo die linke obere Ecke des Rahmens auf dem platzierten Bild liegt, in Pixeln</translation>
    </message>
    <message>
        <source>&amp;Y:</source>
        <translation>&amp;Y:</translation>
    </message>
    <message>
        <source>Frame Y</source>
        <translation>Rahmen Y</translation>
    </message>
    <message>
        <source>C&amp;ustom</source>
        <translation>&amp;Benutzerdefiniert</translation>
    </message>
    <message>
        <source>The frame where you put it</source>
        <translation>Der Rahmen dort, wo Sie ihn hingesetzt haben</translation>
    </message>
    <message>
        <source>Frame at %1, %2 of %3 × %4</source>
        <translation>Rahmen bei %1, %2 von %3 × %4</translation>
    </message>
</context>
<context>
    <name>TPictureSizeNote</name>
    <message>
        <source>%1 has changed on disk.</source>
        <translation>%1 wurde auf dem Datenträger geändert.</translation>
    </message>
    <message>
        <source>Reload the picture</source>
        <translation>Bild neu laden</translation>
    </message>
    <message>
        <source>The picture is %1&#xa0;×&#xa0;%2&#xa0;pixels. The toolbar uses its top-left %3&#xa0;×&#xa0;%4.</source>
        <translation>Das Bild hat %1&#xa0;×&#xa0;%2&#xa0;Pixel. Die Symbolleiste nutzt davon %3&#xa0;×&#xa0;%4 oben links.</translation>
    </message>
    <message>
        <source>The picture is %1&#xa0;×&#xa0;%2&#xa0;pixels. The toolbar uses its top-left %3&#xa0;×&#xa0;%4, white where the picture does not reach.</source>
        <translation>Das Bild hat %1&#xa0;×&#xa0;%2&#xa0;Pixel. Die Symbolleiste nutzt %3&#xa0;×&#xa0;%4 oben links; wo das Bild nicht hinreicht, ist sie weiß.</translation>
    </message>
    <message>
        <source>Choose the part...</source>
        <translation>Teil wählen...</translation>
    </message>
</context>
<context>
    <name>TRecentSkins</name>
    <message>
        <source>(not found)</source>
        <translation>(nicht gefunden)</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Liste &amp;leeren</translation>
    </message>
</context>
<context>
    <name>TRecoveryCopies</name>
    <message>
        <source>%1: cannot be removed: %2</source>
        <translation>%1: kann nicht entfernt werden: %2</translation>
    </message>
    <message>
        <source>%1: cannot be moved to %2: %3</source>
        <translation>%1: kann nicht nach %2 verschoben werden: %3</translation>
    </message>
    <message>
        <source>%1: cannot be created: %2</source>
        <translation>%1: kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>%1: cannot be made private: %2</source>
        <translation>%1: kann nicht nur für diesen Benutzer lesbar gemacht werden: %2</translation>
    </message>
    <message>
        <source>%1: another program removed or replaced it while it was written</source>
        <translation>%1: Ein anderes Programm hat die Datei entfernt oder ersetzt, während sie geschrieben wurde</translation>
    </message>
    <message>
        <source>Unsaved edits are not copied</source>
        <translation>Ungespeicherte Änderungen werden nicht kopiert</translation>
    </message>
    <message>
        <source>%1
No copy of unsaved edits is written there, and none left there is offered: a crash loses unsaved edits.</source>
        <translation>%1
Dort wird keine Kopie ungespeicherter Änderungen geschrieben, und keine dort hinterlassene wird angeboten: Bei einem Absturz gehen ungespeicherte Änderungen verloren.</translation>
    </message>
    <message>
        <source>Unsaved edits cannot be copied</source>
        <translation>Ungespeicherte Änderungen können nicht kopiert werden</translation>
    </message>
    <message>
        <source>%1
Until a copy is written, a crash loses the unsaved edits. Saving the skin keeps them.</source>
        <translation>%1
Bis eine Kopie geschrieben ist, gehen die ungespeicherten Änderungen bei einem Absturz verloren. Speichern Sie den Skin, um sie zu behalten.</translation>
    </message>
    <message>
        <source>%1: this editor&apos;s lock cannot be taken: %2</source>
        <translation>%1: die Sperre dieses Editors lässt sich nicht setzen: %2</translation>
    </message>
</context>
<context>
    <name>TRecoveryDialog</name>
    <message>
        <source>Recover Unsaved Skins</source>
        <translation>Ungespeicherte Skins wiederherstellen</translation>
    </message>
    <message>
        <source>Peltwright ended before this skin was saved. Recover it to go on editing it, or discard it.</source>
        <translation>Peltwright wurde beendet, bevor dieser Skin gespeichert war. Stellen Sie ihn wieder her, um ihn weiter zu bearbeiten, oder verwerfen Sie ihn.</translation>
    </message>
    <message>
        <source>Peltwright ended before these skins were saved. Recover one to go on editing it, or discard it.</source>
        <translation>Peltwright wurde beendet, bevor diese Skins gespeichert waren. Stellen Sie einen wieder her, um ihn weiter zu bearbeiten, oder verwerfen Sie ihn.</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>Skin</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Unsaved skins</source>
        <translation>Ungespeicherte Skins</translation>
    </message>
    <message>
        <source>never saved</source>
        <translation>nie gespeichert</translation>
    </message>
    <message>
        <source>[no name]</source>
        <translation>[ohne Namen]</translation>
    </message>
    <message>
        <source>&amp;Recover</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>&amp;Later</source>
        <translation>&amp;Später</translation>
    </message>
</context>
<context>
    <name>TRecoveryOffer</name>
    <message>
        <source>A copy of unsaved edits cannot be removed</source>
        <translation>Eine Kopie ungespeicherter Änderungen kann nicht entfernt werden</translation>
    </message>
    <message>
        <source>%1
The next start offers it again.</source>
        <translation>%1
Der nächste Start bietet sie erneut an.</translation>
    </message>
    <message>
        <source>A copy of unsaved edits is not offered</source>
        <translation>Eine Kopie ungespeicherter Änderungen wird nicht angeboten</translation>
    </message>
    <message>
        <source>Copies of unsaved edits are not offered</source>
        <translation>Kopien ungespeicherter Änderungen werden nicht angeboten</translation>
    </message>
    <message>
        <source>It stays where it is, untouched.</source>
        <translation>Sie bleibt unberührt, wo sie ist.</translation>
    </message>
    <message>
        <source>They stay where they are, untouched.</source>
        <translation>Sie bleiben unberührt, wo sie sind.</translation>
    </message>
    <message>
        <source>A copy of unsaved edits cannot be read</source>
        <translation>Eine Kopie ungespeicherter Änderungen kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1: %2
It was set aside as %3.</source>
        <translation>%1: %2
Sie wurde als %3 beiseitegelegt.</translation>
    </message>
    <message>
        <source>%1: %2
It could not be set aside: %3
The next start offers it again.</source>
        <translation>%1: %2
Sie konnte nicht beiseitegelegt werden: %3
Der nächste Start bietet sie erneut an.</translation>
    </message>
</context>
<context>
    <name>TSkinGallery</name>
    <message>
        <source>Skin Gallery</source>
        <translation>Skin-Galerie</translation>
    </message>
    <message>
        <source>F&amp;older:</source>
        <translation>&amp;Ordner:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen…</translation>
    </message>
    <message>
        <source>S&amp;ubfolders</source>
        <translation>&amp;Unterordner</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>Name, author, version or comments</source>
        <translation>Name, Autor, Version oder Kommentar</translation>
    </message>
    <message>
        <source>&amp;Program:</source>
        <translation>&amp;Programm:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Andere</translation>
    </message>
    <message>
        <source>So&amp;rt by:</source>
        <translation>So&amp;rtieren nach:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Date modified</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Skins</source>
        <translation>Skins</translation>
    </message>
    <message>
        <source>Skin Gallery - %1</source>
        <translation>Skin-Galerie – %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Choose a folder of skins.</source>
        <translation>Wählen Sie einen Ordner mit Skins.</translation>
    </message>
    <message>
        <source>Looking for skins...</source>
        <translation>Skins werden gesucht…</translation>
    </message>
    <message>
        <source>1 skin</source>
        <translation>1 Skin</translation>
    </message>
    <message numerus="yes">
        <source>%n skins</source>
        <translation>
            <numerusform>%n Skin</numerusform>
            <numerusform>%n Skins</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, %n cannot be read</source>
        <translation>
            <numerusform>%1, %n kann nicht gelesen werden</numerusform>
            <numerusform>%1, %n können nicht gelesen werden</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (reading %2 of %3)</source>
        <translation>%1 (%2 von %3 gelesen)</translation>
    </message>
    <message numerus="yes">
        <source>%1; %n shown</source>
        <translation>
            <numerusform>%1; %n angezeigt</numerusform>
            <numerusform>%1; %n angezeigt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; %n subfolders cannot be read</source>
        <translation>
            <numerusform>%1; %n Unterordner kann nicht gelesen werden</numerusform>
            <numerusform>%1; %n Unterordner können nicht gelesen werden</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>Show in &amp;Folder</source>
        <translation>Im &amp;Ordner zeigen</translation>
    </message>
    <message>
        <source>&amp;Copy Path</source>
        <translation>Pfad &amp;kopieren</translation>
    </message>
    <message>
        <source>%1; changes to %2 by other programs cannot be followed: the system has no file watches left</source>
        <translation>%1; Änderungen anderer Programme an %2 können nicht verfolgt werden: Das System hat keine Dateiüberwachungen mehr frei</translation>
    </message>
    <message numerus="yes">
        <source>%1; changes to %n of its skins by other programs cannot be followed: the system has no file watches left</source>
        <translation>
            <numerusform>%1; Änderungen anderer Programme an %n seiner Skins können nicht verfolgt werden: Das System hat keine Dateiüberwachungen mehr frei</numerusform>
            <numerusform>%1; Änderungen anderer Programme an %n seiner Skins können nicht verfolgt werden: Das System hat keine Dateiüberwachungen mehr frei</numerusform>
        </translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>TSkinSave</name>
    <message>
        <source>File write error</source>
        <translation>Fehler beim Schreiben der Datei</translation>
    </message>
</context>
<context>
    <name>TSkinUndo</name>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Typing</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Transparent Color</source>
        <translation>Transparente Farbe</translation>
    </message>
</context>
<context>
    <name>TStandardUserDialogs</name>
    <message>
        <source>The web page could not be opened.</source>
        <translation>Die Webseite konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The folder could not be shown: no file manager answered, and the desktop has no program that opens folders (xdg-open, of the package xdg-utils).</source>
        <translation>Der Ordner konnte nicht gezeigt werden: kein Dateimanager hat geantwortet, und der Desktop hat kein Programm, das Ordner öffnet (xdg-open, aus dem Paket xdg-utils).</translation>
    </message>
</context>
<context>
    <name>TThumbnailCache</name>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the picture cannot be made a PNG</source>
        <translation>das Bild lässt sich nicht als PNG speichern</translation>
    </message>
</context>
<context>
    <name>TTntImage</name>
    <message>
        <source>Cross-hair at %1, %2, where the picture has no pixel.</source>
        <translation>Fadenkreuz bei %1, %2, wo das Bild kein Pixel hat.</translation>
    </message>
    <message>
        <source>Cross-hair at %1, %2, color %3.</source>
        <translation>Fadenkreuz bei %1, %2, Farbe %3.</translation>
    </message>
    <message>
        <source>The arrow keys move the cross-hair, with Shift ten pixels; Space or Enter picks its color.</source>
        <translation>Die Pfeiltasten bewegen das Fadenkreuz, mit Umschalt zehn Pixel; Leertaste oder Eingabetaste übernimmt seine Farbe.</translation>
    </message>
</context>
<context>
    <name>TToolbarPreview</name>
    <message>
        <source>Toolbar Preview</source>
        <translation>Symbolleistenvorschau</translation>
    </message>
    <message>
        <source>Background:</source>
        <translation>Hintergrund:</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Hell</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>&amp;Dunkel</translation>
    </message>
    <message>
        <source>&amp;Checkered</source>
        <translation>&amp;Schachbrett</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Zoom:</translation>
    </message>
    <message numerus="yes">
        <source>Zoom %n times</source>
        <translation>
            <numerusform>Zoom %n-fach</numerusform>
            <numerusform>Zoom %n-fach</numerusform>
        </translation>
    </message>
    <message>
        <source>Click or drag on the toolbar to pick the transparent color.</source>
        <translation>Klicken oder ziehen Sie auf der Symbolleiste, um die transparente Farbe zu wählen.</translation>
    </message>
</context>
<context>
    <name>TToolbarView</name>
    <message>
        <source>Toolbar preview</source>
        <translation>Symbolleistenvorschau</translation>
    </message>
    <message>
        <source>Click or drag to pick the transparent color</source>
        <translation>Klicken oder ziehen, um die transparente Farbe zu wählen</translation>
    </message>
</context>
<context>
    <name>TUnprotectedBar</name>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TUserDialogs</name>
    <message>
        <source>The folder does not exist.</source>
        <translation>Der Ordner existiert nicht.</translation>
    </message>
</context>
</TS>
