<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>LangSupport</name>
    <message>
        <source>language</source>
        <comment>The translation string should be the name of the language in the target language, for example 'Deutsch' if we are translating to German</comment>
        <translation>Deutsch</translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>Send the document
to the print workflow</source>
        <translation>Das Dokument
an den Druckablauf senden</translation>
    </message>
    <message numerus="yes">
        <source>%n page(s)</source>
        <translation>
            <numerusform>%n Seite</numerusform>
            <numerusform>%n Seiten</numerusform>
        </translation>
    </message>
</context>
</TS>
