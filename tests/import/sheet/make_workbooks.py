#!/usr/bin/python3
"""Writes workbooks for the spreadsheet tests: one in the shape Excel writes,
from XML written out by hand below, and hostile ones.

Usage: make_workbooks.py OUTPUT_FOLDER
       make_workbooks.py --seeds FOLDER   (small seeds for the fuzz target)
       make_workbooks.py --bench FOLDER   (a word list of 250 rows as a workbook
                                           and as CSV, for bench/compare)

Excel (Microsoft 365, 2016 and later) writes a zip of [Content_Types].xml,
_rels/.rels, docProps/, and xl/ with workbook.xml (the sheets in tab order,
each by its relationship id), xl/_rels/workbook.xml.rels, styles.xml (the
cell formats: a number shows as a date through its format), theme/theme1.xml,
sharedStrings.xml (every text typed into a cell, once; a cell of t="s" holds
its index; rich text as runs, East Asian text with its reading in rPh) and
worksheets/sheetN.xml. A formula cell keeps its formula in <f> and the value
it last showed in <v>; t="str" is a formula's text, t="e" an error, t="b" a
boolean; numbers are written with 17 significant digits.
"""
import base64
import os
import random
import sys
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'

CONTENT_TYPES = HEAD + (
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '{sheets}'
    '<Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>'
    '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
    '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
    '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
    '<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>'
    '</Types>')
SHEET_TYPE = ('<Override PartName="/xl/worksheets/sheet{n}.xml" '
              'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>')

ROOT_RELS = HEAD + (
    f'<Relationships xmlns="{PKG_REL}">'
    '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>'
    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
    '</Relationships>')

APP = HEAD + ('<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" '
              'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
              '<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>'
              '<AppVersion>16.0300</AppVersion></Properties>')
CORE = HEAD + ('<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
               'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
               'xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
               '<dc:creator>Teacher</dc:creator><cp:lastModifiedBy>Teacher</cp:lastModifiedBy>'
               '<dcterms:created xsi:type="dcterms:W3CDTF">2024-03-01T09:00:00Z</dcterms:created>'
               '</cp:coreProperties>')
THEME = HEAD + '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme"><a:themeElements/></a:theme>'

# Cell formats: 0 General, 1 a date (built-in 14), 2 a time (built-in 20),
# 3 a custom date, 4 a number with a colour and a quoted "m" (no date).
STYLES = HEAD + (
    f'<styleSheet xmlns="{MAIN}" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
    'mc:Ignorable="x14ac x16r2 xr" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" '
    'xmlns:x16r2="http://schemas.microsoft.com/office/spreadsheetml/2015/02/main" '
    'xmlns:xr="http://schemas.microsoft.com/office/spreadsheetml/2014/revision">'
    '<numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy;@"/>'
    '<numFmt numFmtId="165" formatCode="[Red]0.00&quot; m&quot;"/></numFmts>'
    '<fonts count="2" x14ac:knownFonts="1"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/>'
    '<scheme val="minor"/></font><font><b/><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/>'
    '<scheme val="minor"/></font></fonts>'
    '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
    '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
    '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
    '<cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
    '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
    '<xf numFmtId="20" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
    '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
    '<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
    '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>'
    '<dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleLight16"/>'
    '</styleSheet>')

# The shared strings, by index.
STRINGS = [
    '<si><t>Question</t></si>',
    '<si><t>Answer</t></si>',
    '<si><t>chien</t></si>',
    '<si><t>dog</t></si>',
    # Rich text: "le " in bold, then "chat".
    '<si><r><rPr><b/><sz val="11"/><color theme="1"/><rFont val="Calibri"/><family val="2"/><scheme val="minor"/></rPr>'
    '<t xml:space="preserve">le </t></r><r><rPr><sz val="11"/><color theme="1"/><rFont val="Calibri"/><family val="2"/>'
    '<scheme val="minor"/></rPr><t>chat</t></r></si>',
    '<si><t>trois</t></si>',
    '<si><t>pi</t></si>',
    '<si><t>yes</t></si>',
    '<si><t>concat</t></si>',
    '<si><t>un</t></si>',
    '<si><t>one</t></si>',
    '<si><t>deux</t></si>',
    '<si><t>two</t></si>',
    '<si><t>cinq</t></si>',
    '<si><t>five</t></si>',
    '<si><t>caché</t></si>',
    '<si><t>hidden</t></si>',
    '<si><t>date</t></si>',
    '<si><t>error</t></si>',
    '<si><t>lines</t></si>',
    '<si><t>one\ntwo</t></si>',  # Alt+Enter in a cell
    '<si><t>time</t></si>',
    # East Asian text with its reading, which is not the cell's text.
    '<si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/></si>',
    '<si><t>Tokyo</t></si>',
    '<si><t>a_x0009_b</t></si>',  # a tab, as Excel escapes it
    '<si><t>metres</t></si>',
]
S = {text: i for i, text in enumerate(["Question", "Answer", "chien", "dog", "le chat", "trois", "pi", "yes",
                                        "concat", "un", "one", "deux", "two", "cinq", "five", "caché", "hidden",
                                        "date", "error", "lines", "one\ntwo", "time", "東京", "Tokyo", "a\tb",
                                        "metres"])}


def shared(ref, text, style=None):
    s = f' s="{style}"' if style is not None else ''
    return f'<c r="{ref}"{s} t="s"><v>{S[text]}</v></c>'


def row(n, cells, extra=''):
    return f'<row r="{n}" spans="1:2"{extra} x14ac:dyDescent="0.25">' + ''.join(cells) + '</row>'


def worksheet(rows, dimension):
    return HEAD + (
        f'<worksheet xmlns="{MAIN}" xmlns:r="{REL}" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
        'mc:Ignorable="x14ac xr xr2 xr3" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" '
        'xmlns:xr="http://schemas.microsoft.com/office/spreadsheetml/2014/revision" '
        'xmlns:xr2="http://schemas.microsoft.com/office/spreadsheetml/2015/revision2" '
        'xmlns:xr3="http://schemas.microsoft.com/office/spreadsheetml/2016/revision3" '
        'xr:uid="{00000000-0001-0000-0000-000000000000}">'
        f'<dimension ref="{dimension}"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>'
        '<sheetFormatPr defaultRowHeight="15" x14ac:dyDescent="0.25"/>'
        '<sheetData>' + ''.join(rows) + '</sheetData>'
        '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>')


WORDS = worksheet([
    row(1, [shared("A1", "Question"), shared("B1", "Answer")]),
    row(2, [shared("A2", "chien"), shared("B2", "dog")]),
    row(3, [shared("A3", "le chat"), '<c r="B3" t="inlineStr"><is><t>the cat</t></is></c>']),
    row(4, [shared("A4", "trois"), '<c r="B4"><f>1+2</f><v>3</v></c>']),
    row(5, [shared("A5", "pi"), '<c r="B5"><v>3.1415899999999999</v></c>']),
    row(6, [shared("A6", "yes"), '<c r="B6" t="b"><f>1=1</f><v>1</v></c>']),
    row(7, [shared("A7", "concat"), '<c r="B7" t="str"><f>"bon"&amp;"jour"</f><v>bonjour</v></c>']),
    row(8, [shared("A8", "a\tb"), '<c r="B8" s="4"><v>12.5</v></c>']),
], "A1:B8")

SECOND = worksheet([
    row(1, [shared("A1", "un"), shared("B1", "one")]),
    row(3, [shared("A3", "deux"), shared("B3", "two")]),
    row(4, [shared("A4", "caché"), shared("B4", "hidden")], ' hidden="1"'),
    # Cells without their reference follow the one before.
    '<row r="5">' + f'<c t="s"><v>{S["cinq"]}</v></c><c t="s"><v>{S["five"]}</v></c>' + '</row>',
], "A1:B5")

PROBLEMS = worksheet([
    row(1, [shared("A1", "date"), '<c r="B1" s="1"><v>45352</v></c>']),
    row(2, [shared("A2", "error"), '<c r="B2" t="e"><f>1/0</f><v>#DIV/0!</v></c>']),
    row(3, [shared("A3", "lines"), shared("B3", "one\ntwo")]),
    row(4, [shared("A4", "time"), '<c r="B4" s="2"><v>0.5</v></c>']),
    row(5, [shared("A5", "date"), '<c r="B5" s="3"><v>45353.75</v></c>']),
    row(6, [shared("A6", "東京"), shared("B6", "Tokyo")]),
], "A1:B6")

SHEETS = [("Words", WORDS), ("Second", SECOND), ("Problems", PROBLEMS)]


def workbook_xml(names):
    sheets = ''.join(f'<sheet name="{name}" sheetId="{i}" r:id="rId{i}"/>' for i, name in enumerate(names, 1))
    return HEAD + (
        f'<workbook xmlns="{MAIN}" xmlns:r="{REL}" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
        'mc:Ignorable="x15 xr xr6 xr10 xr2">'
        '<fileVersion appName="xl" lastEdited="7" lowestEdited="7" rupBuild="27425"/>'
        '<workbookPr defaultThemeVersion="166925"/>'
        '<bookViews><workbookView xWindow="-120" yWindow="-120" windowWidth="29040" windowHeight="15840"/></bookViews>'
        f'<sheets>{sheets}</sheets><calcPr calcId="191029"/></workbook>')


def workbook_rels(count):
    rels = ''.join(f'<Relationship Id="rId{i}" Type="{REL}/worksheet" Target="worksheets/sheet{i}.xml"/>'
                   for i in range(1, count + 1))
    rels += (f'<Relationship Id="rId{count + 1}" Type="{REL}/theme" Target="theme/theme1.xml"/>'
             f'<Relationship Id="rId{count + 2}" Type="{REL}/styles" Target="styles.xml"/>'
             f'<Relationship Id="rId{count + 3}" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>')
    return HEAD + f'<Relationships xmlns="{PKG_REL}">{rels}</Relationships>'


def shared_strings():
    return HEAD + (f'<sst xmlns="{MAIN}" count="{len(STRINGS)}" uniqueCount="{len(STRINGS)}">' + ''.join(STRINGS) + '</sst>')


def write_excel(path, sheets=SHEETS, replace=None):
    """A workbook as Excel writes it; `replace` swaps the bytes of entries."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        write_excel_entries(z, sheets, replace)


def excel_entries(sheets):
    return [
        ("[Content_Types].xml", CONTENT_TYPES.format(sheets=''.join(SHEET_TYPE.format(n=i) for i in range(1, len(sheets) + 1)))),
        ("_rels/.rels", ROOT_RELS),
        ("docProps/app.xml", APP),
        ("docProps/core.xml", CORE),
        ("xl/workbook.xml", workbook_xml([name for name, _ in sheets])),
        ("xl/_rels/workbook.xml.rels", workbook_rels(len(sheets))),
        ("xl/theme/theme1.xml", THEME),
        ("xl/styles.xml", STYLES),
        ("xl/sharedStrings.xml", shared_strings()),
    ] + [(f"xl/worksheets/sheet{i}.xml", xml) for i, (_, xml) in enumerate(sheets, 1)]


def write_excel_entries(z, sheets, replace=None):
    """The entries of a workbook as Excel writes it, into the zip `z`."""
    entries = excel_entries(sheets)
    for name, text in entries:
        data = (replace or {}).get(name, text)
        z.writestr(name, data.encode() if isinstance(data, str) else data)


def write_streamed(z, name, head, piece, count, tail):
    """An entry of `count` pieces between a head and a tail, never held whole."""
    info = zipfile.ZipInfo(name)
    info.compress_type = zipfile.ZIP_DEFLATED
    with z.open(info, "w", force_zip64=True) as out:
        out.write(head.encode())
        block = (piece * 4096).encode()
        for _ in range(count // 4096):
            out.write(block)
        out.write(tail.encode())


def write_bomb(path, sheets, rows_each):
    """A workbook whose sheets hold `rows_each` empty rows each: a few hundred
    kilobytes that are hundreds of megabytes of XML."""
    names = [f"Sheet{i}" for i in range(1, sheets + 1)]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES.format(sheets=''.join(SHEET_TYPE.format(n=i) for i in range(1, sheets + 1))))
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", workbook_xml(names))
        z.writestr("xl/_rels/workbook.xml.rels", workbook_rels(sheets))
        z.writestr("xl/styles.xml", STYLES)
        z.writestr("xl/sharedStrings.xml", shared_strings())
        for i in range(1, sheets + 1):
            write_streamed(z, f"xl/worksheets/sheet{i}.xml", f'<worksheet xmlns="{MAIN}"><sheetData>', "<row/>",
                           rows_each, "</sheetData></worksheet>")


LAUGHS = HEAD.replace(' standalone="yes"', '') + (
    '<!DOCTYPE worksheet [\n <!ENTITY lol "lol">\n'
    + ''.join(f' <!ENTITY lol{i} "{("&lol" + (str(i - 1) if i > 1 else "") + ";") * 10}">\n' for i in range(1, 10))
    + f']>\n<worksheet xmlns="{MAIN}"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&lol9;</t></is></c>'
    '</row></sheetData></worksheet>')

ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"')


def write_ods(path, tables):
    """An .ods whose content.xml holds `tables` (their XML), in the order
    LibreOffice writes the entries: mimetype first, stored."""
    content = ('<?xml version="1.0" encoding="UTF-8"?>\n'
               f'<office:document-content {ODS_NS} office:version="1.3"><office:body><office:spreadsheet>'
               + tables + '</office:spreadsheet></office:body></office:document-content>')
    manifest = ('<?xml version="1.0" encoding="UTF-8"?>\n<manifest:manifest '
                'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">'
                '<manifest:file-entry manifest:full-path="/" manifest:version="1.3" '
                'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                '</manifest:manifest>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("content.xml", content)
        z.writestr("META-INF/manifest.xml", manifest)


def ods_cell(text, repeat=1):
    r = f' table:number-columns-repeated="{repeat}"' if repeat > 1 else ''
    return f'<table:table-cell{r} office:value-type="string" calcext:value-type="string"><text:p>{text}</text:p></table:table-cell>'


def ods_row(cells, repeat=1):
    r = f' table:number-rows-repeated="{repeat}"' if repeat > 1 else ''
    return f'<table:table-row{r}>{cells}</table:table-row>'


def main(out):
    os.makedirs(out, exist_ok=True)
    write_excel(os.path.join(out, "excel.xlsx"))
    # The same workbook with a macro-enabled workbook's content type (.xlsm).
    write_excel(os.path.join(out, "excel.xlsm"), replace={"[Content_Types].xml": CONTENT_TYPES.replace(
        "sheet.main+xml", "sheet.macroEnabled.main+xml").format(
            sheets=''.join(SHEET_TYPE.format(n=i) for i in range(1, 4)))})
    # Hostile and damaged workbooks.
    write_excel(os.path.join(out, "billion-laughs.xlsx"), replace={"xl/worksheets/sheet1.xml": LAUGHS})
    write_excel(os.path.join(out, "missing-shared-string.xlsx"), replace={
        "xl/worksheets/sheet1.xml": worksheet([row(1, ['<c r="A1" t="s"><v>999</v></c>'])], "A1")})
    write_excel(os.path.join(out, "not-xml.xlsx"), replace={"xl/worksheets/sheet1.xml": "<worksheet><sheetData><row>"})
    write_excel(os.path.join(out, "past-the-last-column.xlsx"), replace={
        "xl/worksheets/sheet1.xml": worksheet([row(1, ['<c r="XFE1" t="inlineStr"><is><t>x</t></is></c>'])], "XFE1")})
    # 300 MiB of XML in one sheet, and 3 of 90 MiB: past the 256 MiB a workbook's XML may hold.
    write_bomb(os.path.join(out, "zip-bomb.xlsx"), 1, 50 << 20)
    write_bomb(os.path.join(out, "zip-bomb-sheets.xlsx"), 3, 15 << 20)
    # Excel's binary workbook: a zip, but of records, not XML.
    with zipfile.ZipFile(os.path.join(out, "binary.xlsb"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES.format(sheets=""))
        z.writestr("_rels/.rels", ROOT_RELS.replace("xl/workbook.xml", "xl/workbook.bin"))
        z.writestr("xl/workbook.bin", b"\x83\x01\x00\x84\x01\x00")
    # A text document: a zip of Office Open XML, but no workbook.
    with zipfile.ZipFile(os.path.join(out, "document.docx"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES.format(sheets=""))
        z.writestr("_rels/.rels", ROOT_RELS.replace("xl/workbook.xml", "word/document.xml"))
        z.writestr("word/document.xml", '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>')

    # 16 MiB workbooks: a word list beside a photograph, as a teacher's may
    # be, and one of 110,000 rows of 100 letters each, which no deck needs.
    rows = [row(r, ['<c r="A%d" t="inlineStr"><is><t>mot%d</t></is></c>' % (r, r),
                    '<c r="B%d" t="inlineStr"><is><t>word%d</t></is></c>' % (r, r)]) for r in range(1, 251)]
    with zipfile.ZipFile(os.path.join(out, "large-with-picture.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        write_excel_entries(z, [("Words", worksheet(rows, "A1:B250"))])
        z.writestr(zipfile.ZipInfo("xl/media/image1.jpeg"), random.Random(1).randbytes((16 << 20) - (64 << 10)),
                   compress_type=zipfile.ZIP_STORED)
    letters = base64.b32encode(random.Random(2).randbytes(110000 * 2 * 100 * 5 // 8)).decode()
    strings = ['<si><t>%s</t></si>' % letters[i * 100:(i + 1) * 100] for i in range(220000)]
    rows = ['<row r="%d"><c r="A%d" t="s"><v>%d</v></c><c r="B%d" t="s"><v>%d</v></c></row>'
            % (r, r, 2 * r - 2, r, 2 * r - 1) for r in range(1, 110001)]
    write_excel(os.path.join(out, "large-text.xlsx"), sheets=[("Words", worksheet(rows, "A1:B110000"))],
                replace={"xl/sharedStrings.xml": HEAD + f'<sst xmlns="{MAIN}">' + ''.join(strings) + '</sst>'})

    # Repeated rows and columns, filled and empty, as LibreOffice writes them.
    write_ods(os.path.join(out, "repeated.ods"),
              '<table:table table:name="Repeated">'
              + ods_row(ods_cell("encore", 2), 3)
              + ods_row('<table:table-cell table:number-columns-repeated="1024"/>', 2)
              + ods_row('<table:table-cell table:number-columns-repeated="3"/>' + ods_cell("far", 2))
              + ods_row(ods_cell("fin") + ods_cell("end") + '<table:table-cell table:number-columns-repeated="16382"/>')
              + ods_row('<table:table-cell table:number-columns-repeated="16384"/>', 1048570)
              + '</table:table>')
    # A filled row repeated a million times over every column: 17 billion cells in a few bytes.
    write_ods(os.path.join(out, "repeat-bomb.ods"),
              '<table:table table:name="Bomb">' + ods_row(ods_cell("x", 16384), 1048576) + '</table:table>')
    # A filled row after the last row a sheet has.
    write_ods(os.path.join(out, "past-the-last-row.ods"),
              '<table:table table:name="Long">' + ods_row('<table:table-cell/>', 1048576)
              + ods_row(ods_cell("late") + ods_cell("too late")) + '</table:table>')


def seeds(out):
    """Small workbooks the fuzz target starts from."""
    os.makedirs(out, exist_ok=True)
    write_excel(os.path.join(out, "excel.xlsx"))
    write_ods(os.path.join(out, "repeated.ods"),
              '<table:table table:name="R">' + ods_row(ods_cell("a", 2), 3) + ods_row(ods_cell("b") + ods_cell("c"))
              + '</table:table>')


def bench(out):
    """The same 250 cards as a workbook in Excel's shape (shared strings) and as CSV."""
    os.makedirs(out, exist_ok=True)
    cards = [(f"mot {i}", f"word {i}") for i in range(1, 251)]
    texts = [t for card in cards for t in card]
    sst = HEAD + (f'<sst xmlns="{MAIN}" count="{len(texts)}" uniqueCount="{len(texts)}">'
                  + ''.join(f'<si><t>{t}</t></si>' for t in texts) + '</sst>')
    rows = [row(r, [f'<c r="A{r}" t="s"><v>{2 * r - 2}</v></c>', f'<c r="B{r}" t="s"><v>{2 * r - 1}</v></c>'])
            for r in range(1, len(cards) + 1)]
    write_excel(os.path.join(out, "bench-250.xlsx"), sheets=[("Words", worksheet(rows, "A1:B250"))],
                replace={"xl/sharedStrings.xml": sst})
    with open(os.path.join(out, "bench-250.csv"), "w", newline="") as f:
        f.write(''.join(f"{q},{a}\r\n" for q, a in cards))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--seeds":
        seeds(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "--bench":
        bench(sys.argv[2])
    elif len(sys.argv) == 2:
        main(sys.argv[1])
    else:
        sys.exit(__doc__)
