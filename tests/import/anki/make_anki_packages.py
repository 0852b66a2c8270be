#!/usr/bin/python3
"""Writes Anki packages shaped as Anki writes them, for the package tests.

Usage: make_anki_packages.py OUTPUT_FOLDER
       make_anki_packages.py --seeds FOLDER   (small seeds for the fuzz target)
       make_anki_packages.py --large FOLDER   (3,000,000 notes; a zip of 1,000,000
                                               entries: for the benchmark, by hand)

Current Anki (2.1.50 and later) writes a zip holding `meta` (a protocol
buffer: field 1, the format version, 3), `collection.anki21b` (the SQLite
collection, zstd-compressed, stored) and a legacy `collection.anki2` whose
single note asks the user to update Anki. "Support older Anki versions"
writes meta version 2 and a plain `collection.anki21` beside the same
placeholder; Anki 2.0 wrote `collection.anki2` alone, without meta.
Collections of schema 11 keep decks and note types as JSON in `col`; from
schema 15 on they have tables of their own, deck names with 0x1F between the
levels.
"""
import json
import os
import sqlite3
import struct
import sys
import tempfile
import zipfile

import zstandard

BASIC, CLOZE, ONE_FIELD = 1342697561419, 1342697561420, 1342697561421
BASIC_REVERSED, RANKED, TYPING, IMAGE_OCCLUSION = 1342697561422, 1342697561423, 1342697561424, 1342697561425
DEFAULT, VERBS, NOUNS, FILTERED, SPANISH = 1, 1001, 1002, 1003, 1000

# (id, note type, fields, [(deck, home deck of a filtered card or 0), ...])
# Inserted out of id order: the package's order is the notes' ids.
NOTES = [
    (1600000000003, BASIC, ["<div>hablar</div>", "to&nbsp;speak"], [(VERBS, 0)]),
    (1600000000001, BASIC, ["<b>comer</b>", "to eat<br>(food)"], [(VERBS, 0)]),
    (1600000000002, CLOZE, ["{{c1::Paris}} est", "capitale"], [(NOUNS, 0)]),
    (1600000000004, ONE_FIELD, ["solo"], [(NOUNS, 0)]),
    (1600000000005, BASIC, ["el gato [sound:gato.mp3]", 'the cat<img src="cat.jpg">'], [(NOUNS, 0)]),
    (1600000000006, BASIC, ["R&amp;D", "&#233;t&#xE9;"], [(NOUNS, 0)]),
    # Basic (and reversed card): card 1 in one deck, card 2 in the other.
    (1600000000007, BASIC_REVERSED, ["ser", "to be"], [(VERBS, 0), (NOUNS, 0)]),
    # A card moved to a filtered deck keeps its home deck in odid.
    (1600000000008, BASIC, ["tener", "to have"], [(FILTERED, VERBS)]),
    (1600000000009, BASIC, ["", "<br>"], [(NOUNS, 0)]),
]

DECKS = {DEFAULT: "Default", SPANISH: "Spanish", VERBS: "Spanish::Verbs", NOUNS: "Spanish::Nouns", FILTERED: "Custom Study Session"}
ANSWER = "{{FrontSide}}\n\n<hr id=answer>\n\n"
# Note types as Anki's stock ones are: (name, fields, [(template, front, back)], kind, original stock kind).
# Kind 1 is cloze; stock kind 6 is Image Occlusion.
NOTETYPES = {
    BASIC: ("Basic", ["Front", "Back"], [("Card 1", "{{Front}}", ANSWER + "{{Back}}")], 0, 1),
    BASIC_REVERSED: ("Basic (and reversed card)", ["Front", "Back"],
                     [("Card 1", "{{Front}}", ANSWER + "{{Back}}"), ("Card 2", "{{Back}}", ANSWER + "{{Front}}")], 0, 2),
    TYPING: ("Basic (type in the answer)", ["Front", "Back"],
             [("Card 1", "{{Front}}\n\n{{type:Back}}", "{{Front}}\n\n<hr id=answer>\n\n{{type:Back}}")], 0, 4),
    CLOZE: ("Cloze", ["Text", "Back Extra"], [("Cloze", "{{cloze:Text}}", "{{cloze:Text}}<br>\n{{Back Extra}}")], 1, 5),
    ONE_FIELD: ("Vocabulary", ["Word"], [("Card 1", "{{Word}}", ANSWER)], 0, 0),
    # A shared frequency deck: its rank first, the word asked, a comment and a filter on the way.
    RANKED: ("French Frequency", ["Rank", "French", "English", "Notes"],
             [("Recognition", "<!-- {{Rank}} -->{{text:French}}",
               ANSWER + "{{#English}}<div>{{English}}</div>{{/English}}{{Rank}}"),
              ("Production", "{{English}}", ANSWER + "{{furigana:French}}")], 0, 0),
    IMAGE_OCCLUSION: ("Image Occlusion", ["Occlusion", "Image", "Header", "Back Extra", "Comments"],
                      [("Image Occlusion",
                        "{{#Header}}<div>{{Header}}</div>{{/Header}}\n<div style=\"display: none\">"
                        "{{cloze:Occlusion}}</div>\n<div id=\"image-occlusion-container\">{{Image}}</div>",
                        "{{#Header}}<div>{{Header}}</div>{{/Header}}\n<div style=\"display: none\">"
                        "{{cloze:Occlusion}}</div>\n<div id=\"image-occlusion-container\">{{Image}}</div>"
                        "\n{{#Back Extra}}<div>{{Back Extra}}</div>{{/Back Extra}}")], 1, 6),
}


def varint(n):
    out = bytearray()
    while True:
        byte = n & 0x7F
        n >>= 7
        out.append(byte | (0x80 if n else 0))
        if not n:
            return bytes(out)


def pb_varint(number, value):
    """A proto3 varint field; zero is not written, as protobuf leaves defaults out."""
    return varint(number << 3) + varint(value) if value else b""


def pb_bytes(number, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    return varint(number << 3 | 2) + varint(len(data)) + data if data else b""

FREQUENCY, FORWARD, REVERSE, CLOZES, ESPANOL, PICTURES = 4001, 4002, 4003, 4004, 4005, 4006
CARD_DECKS = {DEFAULT: "Default", FREQUENCY: "Frequency", 4010: "Vocab", FORWARD: "Vocab::Forward",
              REVERSE: "Vocab::Reverse", CLOZES: "Clozes", 4011: "Espa\u00f1ol", ESPANOL: "Espa\u00f1ol::Verbos",
              PICTURES: "Pictures"}
CARD_NOTES = [
    (1700000000001, RANKED, ["1", "le", "the", ""], [(FREQUENCY, 0, 0)]),
    (1700000000002, RANKED, ["2", "<b>de</b>", "of", "also: from"], [(FREQUENCY, 0, 0), (FREQUENCY, 0, 1)]),
    (1700000000003, BASIC_REVERSED, ["chat", "cat"], [(FORWARD, 0, 0), (REVERSE, 0, 1)]),
    (1700000000004, BASIC_REVERSED, ["chien", "dog"], [(FORWARD, 0, 0), (REVERSE, 0, 1)]),
    (1700000000005, CLOZE, ["{{c1::Rome::ville}} IT", "capitale"], [(CLOZES, 0, 0)]),
    (1700000000006, CLOZE, ["{{c1::un}} {{c2::deux}}", ""], [(CLOZES, 0, 0), (CLOZES, 0, 1)]),
    (1700000000007, TYPING, ["oui", "yes"], [(ESPANOL, 0, 0)]),
    (1700000000008, BASIC, ["hablar", "to speak"], [(ESPANOL, 0, 0)]),
    (1700000000009, ONE_FIELD, ["solo"], [(PICTURES, 0, 0)]),
    (1700000000010, BASIC, ["", "<div><br></div>"], [(PICTURES, 0, 0)]),
    (1700000000011, BASIC, ['<img src="cat.jpg">', "cat"], [(PICTURES, 0, 0)]),
    (1700000000012, BASIC, ["dog", "[sound:dog.mp3]"], [(PICTURES, 0, 0)]),
    (1700000000013, IMAGE_OCCLUSION,
     ["{{c1::image-occlusion:rect:left=.1:top=.2:width=.3:height=.1:oi=1}}", '<img src="map.png">', "", "", ""],
     [(PICTURES, 0, 0)]),
]

PLACEHOLDER = [(1, BASIC, ["This file requires a newer version of Anki.", ""], [(DEFAULT, 0)])]

SCHEMA11 = """
CREATE TABLE col (id integer PRIMARY KEY, crt integer NOT NULL, mod integer NOT NULL,
  scm integer NOT NULL, ver integer NOT NULL, dty integer NOT NULL, usn integer NOT NULL,
  ls integer NOT NULL, conf text NOT NULL, models text NOT NULL, decks text NOT NULL,
  dconf text NOT NULL, tags text NOT NULL);
CREATE TABLE notes (id integer PRIMARY KEY, guid text NOT NULL, mid integer NOT NULL,
  mod integer NOT NULL, usn integer NOT NULL, tags text NOT NULL, flds text NOT NULL,
  sfld integer NOT NULL, csum integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE cards (id integer PRIMARY KEY, nid integer NOT NULL, did integer NOT NULL,
  ord integer NOT NULL, mod integer NOT NULL, usn integer NOT NULL, type integer NOT NULL,
  queue integer NOT NULL, due integer NOT NULL, ivl integer NOT NULL, factor integer NOT NULL,
  reps integer NOT NULL, lapses integer NOT NULL, left integer NOT NULL, odue integer NOT NULL,
  odid integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE revlog (id integer PRIMARY KEY, cid integer NOT NULL, usn integer NOT NULL,
  ease integer NOT NULL, ivl integer NOT NULL, lastIvl integer NOT NULL, factor integer NOT NULL,
  time integer NOT NULL, type integer NOT NULL);
CREATE TABLE graves (usn integer NOT NULL, oid integer NOT NULL, type integer NOT NULL);
CREATE INDEX ix_cards_nid ON cards (nid);
CREATE INDEX ix_notes_csum ON notes (csum);
"""

SCHEMA18 = """
CREATE TABLE deck_config (id integer PRIMARY KEY NOT NULL, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, config blob NOT NULL);
CREATE TABLE config (KEY text NOT NULL PRIMARY KEY, usn integer NOT NULL,
  mtime_secs integer NOT NULL, val blob NOT NULL) without rowid;
CREATE TABLE fields (ntid integer NOT NULL, ord integer NOT NULL, name text NOT NULL COLLATE unicase,
  config blob NOT NULL, PRIMARY KEY (ntid, ord)) without rowid;
CREATE UNIQUE INDEX idx_fields_name_ntid ON fields (name, ntid);
CREATE TABLE templates (ntid integer NOT NULL, ord integer NOT NULL, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, config blob NOT NULL, PRIMARY KEY (ntid, ord)) without rowid;
CREATE UNIQUE INDEX idx_templates_name_ntid ON templates (name, ntid);
CREATE TABLE notetypes (id integer NOT NULL PRIMARY KEY, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, config blob NOT NULL);
CREATE UNIQUE INDEX idx_notetypes_name ON notetypes (name);
CREATE TABLE decks (id integer PRIMARY KEY NOT NULL, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, common blob NOT NULL, kind blob NOT NULL);
CREATE UNIQUE INDEX idx_decks_name ON decks (name);
CREATE TABLE tags (tag text NOT NULL PRIMARY KEY COLLATE unicase, usn integer NOT NULL,
  collapsed boolean NOT NULL, config blob NULL) without rowid;
"""


def unicase(a, b):
    return (a.lower() > b.lower()) - (a.lower() < b.lower())


def collection(notes, decks, schema, wal=False, notes_sql=None, page_size=4096):
    """The bytes of a collection database holding `notes`."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "collection")
        db = sqlite3.connect(path)
        db.execute("PRAGMA page_size=%d" % page_size)
        db.create_collation("unicase", unicase)
        db.executescript(SCHEMA11)
        models = {}
        for ntid, (name, fields, templates, kind, stock) in NOTETYPES.items():
            model = {"id": ntid, "name": name, "type": kind, "mod": 0, "usn": 0, "sortf": 0, "did": None,
                     "tmpls": [{"name": t, "ord": i, "qfmt": q, "afmt": a, "bqfmt": "", "bafmt": "", "did": None,
                                "bfont": "", "bsize": 0} for i, (t, q, a) in enumerate(templates)],
                     "flds": [{"name": f, "ord": i, "sticky": False, "rtl": False, "font": "Arial", "size": 20}
                              for i, f in enumerate(fields)],
                     "css": ".card {}", "latexPre": "", "latexPost": "", "latexsvg": False,
                     "req": [[0, "any", [0]]]}
            if stock:
                model["originalStockKind"] = stock
            models[str(ntid)] = model
        deck_json = {str(did): {"id": did, "name": name} for did, name in decks.items()}
        if schema == 11:
            db.execute("INSERT INTO col VALUES (1, 0, 0, 0, 11, 0, 0, 0, '{}', ?, ?, '{}', '{}')",
                       (json.dumps(models), json.dumps(deck_json)))
        else:
            db.executescript(SCHEMA18)
            db.execute("INSERT INTO col VALUES (1, 0, 0, 0, 18, 0, 0, 0, '', '', '', '', '')")
            for ntid, (name, fields, templates, kind, stock) in NOTETYPES.items():
                config = pb_varint(1, kind) + pb_bytes(3, ".card {}") + pb_varint(9, stock)
                db.execute("INSERT INTO notetypes VALUES (?, ?, 0, 0, ?)", (ntid, name, config))
                for i, field in enumerate(fields):
                    db.execute("INSERT INTO fields VALUES (?, ?, ?, ?)",
                               (ntid, i, field, pb_bytes(3, "Arial") + pb_varint(4, 20)))
                for i, (template, front, back) in enumerate(templates):
                    db.execute("INSERT INTO templates VALUES (?, ?, ?, 0, 0, ?)",
                               (ntid, i, template, pb_bytes(1, front) + pb_bytes(2, back)))
            for did, name in decks.items():
                db.execute("INSERT INTO decks VALUES (?, ?, 0, 0, x'', x'')", (did, name.replace("::", "\x1f")))
        card_id = 1
        for nid, mid, fields, cards in notes:
            db.execute("INSERT INTO notes VALUES (?, ?, ?, 0, 0, '', ?, ?, 0, 0, '')",
                       (nid, "g%d" % nid, mid, "\x1f".join(fields), fields[0][:1000]))
            for ord_, card in enumerate(cards):
                did, odid = card[0], card[1]
                ord_ = card[2] if len(card) > 2 else ord_
                db.execute("INSERT INTO cards VALUES (?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ?, 0, '')",
                           (card_id, nid, did, ord_, odid))
                card_id += 1
        if notes_sql:
            db.executescript(notes_sql)
        db.commit()
        if notes_sql:
            db.execute("VACUUM")
        if wal:
            # The live collection of a running Anki is in WAL mode.
            db.execute("PRAGMA journal_mode=wal")
        db.close()
        with open(path, "rb") as f:
            return f.read()


def zstd(data, with_size=True):
    return zstandard.ZstdCompressor(write_content_size=with_size).compress(data)


def package(path, entries, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w") as z:
        for name, data, stored in entries:
            z.writestr(name, data, zipfile.ZIP_STORED if stored else compression)


def meta(version):
    return bytes([0x08, version])


def current(notes, decks=DECKS, version=3, wal=True, notes_sql=None):
    """The entries current Anki writes."""
    return [("meta", meta(version), True),
            ("collection.anki21b", zstd(collection(notes, decks, 18, wal=wal, notes_sql=notes_sql)), True),
            ("collection.anki2", collection(PLACEHOLDER, {DEFAULT: "Default"}, 11), True),
            ("media", zstd(b""), True)]


def many_notes():
    """600 notes: 450 in French::Verbs, 150 in French::Nouns."""
    notes = []
    for i in range(600):
        deck = 2001 if i < 450 else 2002
        notes.append((1700000000000 + i, BASIC, ["q%03d" % i, "a%03d" % i], [(deck, 0)]))
    return notes, {DEFAULT: "Default", 2001: "French::Verbs", 2002: "French::Nouns"}


def sized_notes(count):
    notes = [(1700000000000 + i, BASIC, ["<div>Question %04d</div>" % i, "Answer&nbsp;%04d" % i],
              [(3001 + (i % 20), 0)]) for i in range(count)]
    return notes, {DEFAULT: "Default", **{3001 + d: "Bench::Unit %02d" % d for d in range(20)}}


def replaced_notes(flds):
    """SQL giving the notes table a `flds` column declared as `flds`."""
    return ("ALTER TABLE notes RENAME TO plain_notes;"
            "CREATE TABLE notes (id integer PRIMARY KEY, guid text NOT NULL, mid integer NOT NULL,"
            " mod integer NOT NULL, usn integer NOT NULL, tags text NOT NULL, %s,"
            " sfld integer NOT NULL, csum integer NOT NULL, flags integer NOT NULL, data text NOT NULL);"
            "INSERT INTO notes (id, guid, mid, mod, usn, tags, sfld, csum, flags, data)"
            " SELECT id, guid, mid, mod, usn, tags, sfld, csum, flags, data FROM plain_notes;"
            "DROP TABLE plain_notes;" % flds)


def damage_last_notes_page(data, page_size=4096):
    """The collection with the last leaf page of notes damaged: its first
    cell said to start past the page's end. SQLite finds it only on that page."""
    db = bytearray(data)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "collection")
        with open(path, "wb") as f:
            f.write(data)
        page = sqlite3.connect(path).execute("SELECT rootpage FROM sqlite_schema WHERE name = 'notes'").fetchone()[0]
    while db[(page - 1) * page_size] == 0x05:  # an interior page: its right-most child
        page = struct.unpack_from(">L", db, (page - 1) * page_size + 8)[0]
    assert db[(page - 1) * page_size] == 0x0D and page > 1
    struct.pack_into(">H", db, (page - 1) * page_size + 8, page_size - 2)
    return bytes(db)


def many_entries(path, count, entries):
    """A zip of `count` empty entries before `entries`, its headers written
    by hand: the zipfile module takes minutes for a million."""
    local, central = bytearray(), bytearray()
    for i in range(count):
        name = b"m/%d" % i
        central += struct.pack("<4s6H3L5H2L", b"PK\x01\x02", 20, 20, 0, 0, 0, 0, 0, 0, 0, len(name), 0, 0,
                               0, 0, 0, len(local)) + name
        local += struct.pack("<4s5H3L2H", b"PK\x03\x04", 20, 0, 0, 0, 0, 0, 0, 0, len(name), 0) + name
    import io
    tail = io.BytesIO()
    with zipfile.ZipFile(tail, "w") as z:
        for name, data, stored in entries:
            z.writestr(name, data, zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED)
    # The small zip's own headers follow, their offsets moved past the empty entries.
    small = tail.getvalue()
    end = small.rindex(b"PK\x05\x06")
    (_, _, _, n, _, size, start, _) = struct.unpack("<4s4H2LH", small[end:end + 22])
    directory = bytearray(small[start:start + size])
    at = 0
    for _ in range(n):
        offset = struct.unpack_from("<L", directory, at + 42)[0]
        struct.pack_into("<L", directory, at + 42, offset + len(local))
        at += 46 + sum(struct.unpack_from("<3H", directory, at + 28))
    total = count + n
    with open(path, "wb") as f:
        f.write(local + small[:start])
        f.write(central)
        f.write(directory)
        directory_at, directory_size = len(local) + start, len(central) + size
        if total >= 0xFFFF:
            # More entries than the end record counts: zip64's end record and its locator.
            end64_at = directory_at + directory_size
            f.write(struct.pack("<4sQ2H2L4Q", b"PK\x06\x06", 44, 45, 45, 0, 0, total, total,
                                directory_size, directory_at))
            f.write(struct.pack("<4sLQL", b"PK\x06\x07", 0, end64_at, 1))
        f.write(struct.pack("<4s4H2LH", b"PK\x05\x06", 0, 0, min(total, 0xFFFF), min(total, 0xFFFF),
                            directory_size, directory_at, 0))


def large(out, what=("notes", "entries")):
    os.makedirs(out, exist_ok=True)
    if "notes" in what:
        # Short notes numbered from 1, without the indexes: the collection stays under the 256 MiB cap.
        notes = [(i, BASIC, ["q%d" % i, "a%d" % i], [(3001 + (i % 20), 0)]) for i in range(1, 3000001)]
        decks = {DEFAULT: "Default", **{3001 + d: "Bench::Unit %02d" % d for d in range(20)}}
        package(os.path.join(out, "notes-3000000.apkg"),
                current(notes, decks, wal=False, notes_sql="DROP INDEX ix_cards_nid; DROP INDEX ix_notes_csum;"))
    if "entries" in what:
        notes, decks = sized_notes(250)
        many_entries(os.path.join(out, "entries-1000000.apkg"), 1000000, current(notes, decks, wal=False))


def seeds(out):
    os.makedirs(out, exist_ok=True)
    few = [n for n in NOTES if n[0] in (1600000000001, 1600000000002, 1600000000004, 1600000000007)]
    for schema in (11, 18):
        data = collection(few, DECKS, schema, page_size=512)
        with open(os.path.join(out, "collection-%d.anki2" % schema), "wb") as f:
            f.write(data)
    package(os.path.join(out, "oldest.apkg"), [("collection.anki2", collection(few, DECKS, 11, page_size=512), False)])
    package(os.path.join(out, "current.apkg"),
            [("meta", meta(3), True), ("collection.anki21b", zstd(collection(few, DECKS, 18, page_size=512)), True)])
    # Schemas that would make SQLite run the package's own SQL, or work long.
    hostile = {
        "generated-column": replaced_notes("flds text GENERATED ALWAYS AS (printf('%.*c', 1000, 'x')) VIRTUAL"),
        "stored-column": replaced_notes("flds text GENERATED ALWAYS AS (guid || char(31) || tags) STORED"),
        "virtual-notes": "DROP TABLE notes; CREATE VIRTUAL TABLE notes USING fts4(id, mid, flds);",
        "expression-index": "CREATE INDEX computed ON notes (printf('%.*c', 1000, flds));"
                            "CREATE INDEX partial ON cards (nid) WHERE printf('%.*c', 1000, did) != '';",
        "trigger-and-view": "CREATE TRIGGER t AFTER UPDATE ON notes BEGIN SELECT printf('%.*c', 1000, 'x'); END;"
                            "ALTER TABLE cards RENAME TO plain_cards;"
                            "CREATE VIEW cards AS SELECT * FROM plain_cards, plain_cards AS again;",
    }
    for name, sql in hostile.items():
        with open(os.path.join(out, "hostile-%s.anki2" % name), "wb") as f:
            f.write(collection(few, DECKS, 18, notes_sql=sql, page_size=512))


def main():
    if sys.argv[1] == "--seeds":
        seeds(sys.argv[2])
        return
    if sys.argv[1] == "--large":
        large(sys.argv[2], sys.argv[3:] or ("notes", "entries"))
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    w = lambda name: os.path.join(out, name)

    package(w("current.apkg"), current(NOTES))
    package(w("current.colpkg"), current(NOTES, wal=False))
    legacy = collection(NOTES, DECKS, 11)
    package(w("legacy.apkg"), [("meta", meta(2), True), ("collection.anki21", legacy, False),
                               ("collection.anki2", collection(PLACEHOLDER, {DEFAULT: "Default"}, 11), True),
                               ("media", b"{}", False)])
    package(w("oldest.apkg"), [("collection.anki2", legacy, False), ("media", b"{}", False)])

    notes, decks = many_notes()
    package(w("many.apkg"), current(notes, decks))
    for count in (250, 5000):
        notes, decks = sized_notes(count)
        entries = current(notes, decks, wal=False)
        package(w("bench-%d.apkg" % count), entries)
        # The benchmark sets peak memory against the collection's own size.
        with open(w("bench-%d.collection-bytes" % count), "w") as f:
            f.write("%d\n" % len(collection(notes, decks, 18)))

    # A teacher's deck of two subdecks, with its parents as Anki exports
    # them: French::Verbs is to be chosen whole.
    french, french_verbs, present, past = 2001, 2002, 2003, 2004
    package(w("french.apkg"), current([
        (1600000000011, BASIC, ["je suis", "I am"], [(present, 0)]),
        (1600000000012, BASIC, ["tu es", "you are"], [(present, 0)]),
        (1600000000013, BASIC, ["j'ai \u00e9t\u00e9", "I have been"], [(past, 0)]),
    ], {DEFAULT: "Default", french: "French", french_verbs: "French::Verbs",
        present: "French::Verbs::Pr\u00e9sent", past: "French::Verbs::Pass\u00e9 compos\u00e9"}))

    # A deck name is the package's own text: here with a terminal's escape
    # sequence and a bell in it.
    package(w("control-names.apkg"),
            current([(1600000000001, BASIC, ["chat", "cat"], [(VERBS, 0)])],
                    {DEFAULT: "Default", VERBS: "Verbs\x1b[2J\x07"}))

    # Errors.
    with open(w("not-a-zip.apkg"), "wb") as f:
        f.write(b"#separator:tab\nchat\tcat\n")
    package(w("other-zip.apkg"), [("hello.txt", b"hello", False)])
    package(w("newer.apkg"), current(NOTES, version=4))
    # Meta says current Anki wrote it, yet only the placeholder is there.
    package(w("placeholder-only.apkg"), [e for e in current(NOTES) if e[0] != "collection.anki21b"])
    with open(w("current.apkg"), "rb") as f:
        whole = f.read()
    with open(w("truncated.apkg"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    full = collection(NOTES, DECKS, 18)
    package(w("truncated-collection.apkg"),
            [("meta", meta(3), True), ("collection.anki21b", zstd(full[: len(full) // 2]), True)])
    package(w("cut-zstd.apkg"),
            [("meta", meta(3), True), ("collection.anki21b", zstd(full)[:-40], True)])
    # One damaged page, holding the last notes: those of French::Nouns.
    notes = [(1700000000000 + i, BASIC, ["q%03d" % i, "a%03d" % i], [(2001 if i < 200 else 2002, 0)]) for i in range(300)]
    package(w("damaged-page.apkg"),
            [("meta", meta(3), True),
             ("collection.anki21b", zstd(damage_last_notes_page(
                 collection(notes, {DEFAULT: "Default", 2001: "French::Verbs", 2002: "French::Nouns"}, 18))), True)])
    package(w("not-a-database.apkg"),
            [("meta", meta(3), True), ("collection.anki21b", zstd(b"SQLite format 3\0" + b"\xff" * 4080), True)])
    # Cards as Anki asks them: a rank first, reverse cards in a deck of their own,
    # cloze with a hint and with two numbers, a type-in answer, and notes that are
    # no card. (id, note type, fields, [(deck, 0, card number from 0)]).
    package(w("anki-cards.apkg"), current(CARD_NOTES, CARD_DECKS))
    legacy_cards = collection(CARD_NOTES, CARD_DECKS, 11)
    package(w("anki-cards-legacy.apkg"), [("meta", meta(2), True), ("collection.anki21", legacy_cards, False),
                                          ("collection.anki2", collection(PLACEHOLDER, {DEFAULT: "Default"}, 11), True),
                                          ("media", b"{}", False)])
    empty_notes = [(1600000000001, BASIC, ["", "<div><br></div>"], [(VERBS, 0)]),
                   (1600000000002, ONE_FIELD, ["solo"], [(VERBS, 0)]),
                   (1600000000003, BASIC, ["&nbsp;", " "], [(NOUNS, 0)])]
    package(w("empty-notes.apkg"), current(empty_notes))
    long_side = [(1600000000001, BASIC, ["chat", "cat"], [(VERBS, 0)]),
                 (1600000000002, BASIC, ["<b>le</b> papillon de nuit", "moth"], [(VERBS, 0)])]
    package(w("long-side.apkg"), current(long_side))
    package(w("null-fields.apkg"),
            current(NOTES, notes_sql="CREATE TABLE loose AS SELECT * FROM notes; DROP TABLE notes;"
                                     "ALTER TABLE loose RENAME TO notes;"
                                     "UPDATE notes SET flds = NULL WHERE id = 1600000000005;"))
    package(w("view-notes.apkg"),
            current(NOTES, notes_sql="ALTER TABLE notes RENAME TO real_notes;"
                                     "CREATE VIEW notes AS SELECT * FROM real_notes;"))
    # Past the 256 MiB cap once uncompressed: one frame that says so, one that does not.
    huge = collection(NOTES, DECKS, 18) + bytes(300 << 20)
    package(w("huge.apkg"), [("meta", meta(3), True), ("collection.anki21b", zstd(huge), True)])
    streamed = zstandard.ZstdCompressor(write_content_size=False).compressobj()
    data = streamed.compress(huge) + streamed.flush()
    package(w("huge-unsized.apkg"), [("meta", meta(3), True), ("collection.anki21b", data, True)])
    legacy_huge = zipfile.ZipFile(w("huge-legacy.apkg"), "w", zipfile.ZIP_DEFLATED)
    legacy_huge.writestr("collection.anki2", huge)
    legacy_huge.close()
    del huge

    # A schema that makes SQLite work: a field computed as 100 MB for each
    # note, a virtual table in the place of notes.
    package(w("generated-column.apkg"),
            current(NOTES, notes_sql=replaced_notes(
                "flds text GENERATED ALWAYS AS (printf('%.*c', 100000000, 'x')) VIRTUAL")))
    package(w("stored-generated-column.apkg"),
            current(NOTES, notes_sql=replaced_notes("flds text GENERATED ALWAYS AS (guid || char(31) || tags) STORED")))
    package(w("virtual-notes.apkg"),
            current(NOTES, notes_sql="DROP TABLE notes; CREATE VIRTUAL TABLE notes USING fts4(id, mid, flds);"))
    # Honest but large: one field of 200 MB in a package of half a megabyte.
    package(w("big-field.apkg"),
            current([(1600000000001, BASIC, ["x" * (200 << 20), "big"], [(VERBS, 0)])], wal=False))
    # Half a million short notes: their collection fits its package's memory, their text would not.
    notes = [(i, BASIC, ["q%d" % i, "a%d" % i], [(VERBS, 0)]) for i in range(1, 500001)]
    package(w("half-a-million-notes.apkg"),
            current(notes, {DEFAULT: "Default", VERBS: "Verbs"}, wal=False,
                    notes_sql="DROP INDEX ix_cards_nid; DROP INDEX ix_notes_csum;"))
    # The collection among 100,000 other entries.
    notes, decks = many_notes()
    many_entries(w("many-entries.apkg"), 100000, current(notes, decks, wal=False))

    # A damaged entry: one byte changed inside the stored collection.
    with open(w("current.colpkg"), "rb") as f:
        colpkg = bytearray(f.read())
    at = colpkg.index(b"collection.anki21b") + 200
    colpkg[at] ^= 0xFF
    with open(w("bad-crc.colpkg"), "wb") as f:
        f.write(bytes(colpkg))

    # Entries stored in ways Anki never writes: bzip2, and a password.
    package(w("bzip2.apkg"), [("meta", meta(3), True), ("collection.anki21b", zstd(full), False)],
            compression=zipfile.ZIP_BZIP2)
    encrypted = bytearray(open(w("current.apkg"), "rb").read())
    name = b"collection.anki21b"
    for signature, name_at, flags_at in ((b"PK\x03\x04", 30, 6), (b"PK\x01\x02", 46, 8)):
        at = encrypted.index(signature)
        while encrypted[at + name_at:at + name_at + len(name)] != name:
            at = encrypted.index(signature, at + 1)
        encrypted[at + flags_at] |= 0x01
    with open(w("encrypted.apkg"), "wb") as f:
        f.write(bytes(encrypted))


if __name__ == "__main__":
    main()
