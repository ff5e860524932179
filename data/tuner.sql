-- Tuner memo database "TunerSUB.MDB" (and its template "Tuner.MDB"): one row per band
-- segment, found by its key "freq" through index "Freq". Texts compare without regard to
-- letter case.

CREATE TABLE "Tuner" (
  "freq" TEXT COLLATE NOCASE CONSTRAINT "freq: at most 50 characters" CHECK (length("freq") <= 50),
  "Desc1" TEXT COLLATE NOCASE CONSTRAINT "Desc1: at most 255 characters" CHECK (length("Desc1") <= 255),
  "Desc2" TEXT COLLATE NOCASE CONSTRAINT "Desc2: at most 255 characters" CHECK (length("Desc2") <= 255),
  "Desc3" TEXT COLLATE NOCASE CONSTRAINT "Desc3: at most 255 characters" CHECK (length("Desc3") <= 255),
  "xmtr1" TEXT COLLATE NOCASE CONSTRAINT "xmtr1: at most 255 characters" CHECK (length("xmtr1") <= 255),
  "xmtr2" TEXT COLLATE NOCASE CONSTRAINT "xmtr2: at most 255 characters" CHECK (length("xmtr2") <= 255),
  "xmtr3" TEXT COLLATE NOCASE CONSTRAINT "xmtr3: at most 255 characters" CHECK (length("xmtr3") <= 255),
  "inc1" TEXT COLLATE NOCASE CONSTRAINT "inc1: at most 255 characters" CHECK (length("inc1") <= 255),
  "inc2" TEXT COLLATE NOCASE CONSTRAINT "inc2: at most 255 characters" CHECK (length("inc2") <= 255),
  "inc3" TEXT COLLATE NOCASE CONSTRAINT "inc3: at most 255 characters" CHECK (length("inc3") <= 255),
  "ant1" TEXT COLLATE NOCASE CONSTRAINT "ant1: at most 255 characters" CHECK (length("ant1") <= 255),
  "ant2" TEXT COLLATE NOCASE CONSTRAINT "ant2: at most 255 characters" CHECK (length("ant2") <= 255),
  "ant3" TEXT COLLATE NOCASE CONSTRAINT "ant3: at most 255 characters" CHECK (length("ant3") <= 255)
);
CREATE INDEX "Freq" ON "Tuner" ("freq");
