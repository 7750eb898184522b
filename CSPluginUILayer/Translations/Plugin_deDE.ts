<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>Export to Ostrane</source>
        <translation>Export nach Ostrane</translation>
    </message>
    <message>
        <source>Export to Ostrane...</source>
        <translation>Export nach Ostrane...</translation>
    </message>
</context>
<context>
    <name>GCSPUSaveAsVeridocPDFDialog</name>
    <message>
        <source>PDF Settings:</source>
        <translation>PDF-Einstellungen:</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Seiten:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Bereich:</translation>
    </message>
    <message>
        <source>e.g. 1-5,8,11-13</source>
        <translation>z. B. 1-5,8,11-13</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Hold down the "Alt" key to remove a Ostrane from the list.</source>
        <translation>Halten Sie die Taste "Alt" gedrückt, um ein Ostrane aus der Liste zu entfernen.</translation>
    </message>
    <message>
        <source>Export as Veridoc PDF Error</source>
        <translation>Fehler beim Export als Veridoc-PDF</translation>
    </message>
    <message>
        <source>PDF settings are missing for </source>
        <translation>PDF-Einstellungen fehlen für </translation>
    </message>
    <message>
        <source>. Launch the Ostrane manually and try again.</source>
        <translation>. Starten Sie das Ostrane manuell und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>No PDF Settings found</source>
        <translation>Keine PDF-Einstellungen gefunden</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Export as Veridoc PDF error</source>
        <translation>Fehler beim Export als Veridoc-PDF</translation>
    </message>
    <message>
        <source>Unable to remove selected PDF setting.</source>
        <translation>Die gewählte PDF-Einstellung kann nicht entfernt werden.</translation>
    </message>
</context>
<context>
    <name>GZUSPDFSettingsAdjWdt</name>
    <message>
        <source>Bleed:</source>
        <translation>Anschnitt:</translation>
    </message>
    <message>
        <source>Check this option and enter the bleed amount.</source>
        <translation>Wählen Sie diese Option und geben Sie den Anschnitt ein.</translation>
    </message>
    <message>
        <source>Use Document Bleed Settings</source>
        <translation>Anschnitt des Dokuments verwenden</translation>
    </message>
    <message>
        <source>Check this option to use the bleed amounts defined within the original document</source>
        <translation>Wählen Sie diese Option, um den Anschnitt des Originaldokuments zu verwenden</translation>
    </message>
    <message>
        <source>Include Slug Area (For Bleed)</source>
        <translation>Infobereich einschließen (für Anschnitt)</translation>
    </message>
    <message>
        <source>Check this option to include a slug area in the bleed.</source>
        <translation>Wählen Sie diese Option, um einen Infobereich in den Anschnitt aufzunehmen.</translation>
    </message>
    <message>
        <source>Print Spreads</source>
        <translation>Druckbögen</translation>
    </message>
    <message>
        <source>Check this to print spreads from an InDesign document.</source>
        <translation>Wählen Sie diese Option, um Druckbögen eines InDesign-Dokuments zu drucken.</translation>
    </message>
    <message>
        <source>All Printer's Marks</source>
        <translation>Alle Druckermarken</translation>
    </message>
    <message>
        <source>Select marks to be included in the final PDF.</source>
        <translation>Wählen Sie die Marken für das fertige PDF.</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>Stärke:</translation>
    </message>
    <message>
        <source>Enter the line weight amount for crop and bleed mark lines.</source>
        <translation>Geben Sie die Linienstärke der Schnitt- und Anschnittmarken ein.</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Versatz:</translation>
    </message>
    <message>
        <source>Marks are offset from the page by this value.</source>
        <translation>Die Marken werden um diesen Wert von der Seite versetzt.</translation>
    </message>
    <message>
        <source>Color Bars</source>
        <translation>Farbkontrollstreifen</translation>
    </message>
    <message>
        <source>Page Information</source>
        <translation>Seiteninformationen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Schnittmarken</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>Anschnittmarken</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Passermarken</translation>
    </message>
</context>
</TS>
