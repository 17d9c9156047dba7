-- The local database of Tessaro: every table, key, column default and
-- reference row. The build turns this file into Database/MyMdb.db with
-- sqlite3; the program itself never creates, alters or drops a table, except
-- when it brings a file of an earlier version up to this one (src/shell/database.cpp,
-- each step named there).
--
-- Conventions:
--   * user ID columns are TEXT COLLATE NOCASE: IDs compare without regard to
--     ASCII case, and the keys and indexes that include them do too;
--   * yes/no columns are INTEGER 1/0 with default 0, read as "non-zero is true";
--   * dates are TEXT "yyyy-mm-dd", moments TEXT "yyyy-mm-dd hh:mm:ss";
--   * tblFailMsg and tblAutoSend keep their column order exactly.

PRAGMA user_version = 5;

BEGIN TRANSACTION;

-- Address book: folders (Layer 1) and contacts (Layer 0) in one tree.
-- AUTOINCREMENT: the ID of a deleted contact is never handed out again.
CREATE TABLE tblMyMdb (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    pID INTEGER,
    Layer INTEGER DEFAULT 0,
    Lavel INTEGER,
    Name TEXT,
    namekey INTEGER,
    handphone TEXT,
    phone1 TEXT,
    phone2 TEXT,
    email TEXT,
    homepage TEXT,
    address TEXT,
    post TEXT,
    sex INTEGER DEFAULT 0,
    birthday TEXT,
    lunar INTEGER DEFAULT 0,
    wedding INTEGER DEFAULT 0,
    weddingday TEXT,
    fax TEXT,
    offname TEXT,
    offpart TEXT,
    offposition TEXT,
    offpost TEXT,
    offaddress TEXT,
    T_memo1 TEXT,
    T_memo2 TEXT,
    User_ID TEXT COLLATE NOCASE,
    ChkUserField INTEGER DEFAULT 0
);
CREATE INDEX idx_tblMyMdb_user ON tblMyMdb (User_ID, Layer, Name);
CREATE INDEX idx_tblMyMdb_parent ON tblMyMdb (pID, Layer);

-- Values of the user-defined fields of one contact (ID = tblMyMdb.ID).
CREATE TABLE tblFieldValue (
    ID INTEGER,
    field0 TEXT,
    field1 TEXT,
    field2 TEXT,
    field3 TEXT,
    field4 TEXT,
    field5 TEXT,
    field6 TEXT
);
CREATE INDEX idx_tblFieldValue_id ON tblFieldValue (ID);

-- Definitions of the user-defined fields; FieldCode orders a user's fields.
CREATE TABLE tblFreeField (
    FieldCode INTEGER PRIMARY KEY AUTOINCREMENT,
    USER_ID TEXT COLLATE NOCASE,
    FieldName TEXT,
    DataType INTEGER,
    UsedString TEXT
);
CREATE INDEX idx_tblFreeField_user ON tblFreeField (USER_ID);

-- One settings row per user.
CREATE TABLE tblUser (
    User_ID TEXT COLLATE NOCASE UNIQUE,
    CallBackNumber TEXT,
    AutoDel INTEGER,
    SendResultNo TEXT,
    UserField INTEGER DEFAULT 0
);

-- Mail settings, one row per user.
CREATE TABLE tblMailSet (
    User_ID TEXT COLLATE NOCASE UNIQUE,
    mail1 TEXT,
    mail2 TEXT,
    SMTP TEXT,
    Port TEXT
);

-- Direct-mail sender sets.
CREATE TABLE tblDM (
    SendName TEXT,
    SenderName TEXT,
    Address TEXT,
    Post TEXT,
    User_ID TEXT COLLATE NOCASE
);

-- Postal-code directory, shared and read-only (a sample, rows below).
CREATE TABLE tblPost (
    Post_No TEXT,
    Wide TEXT,
    City TEXT,
    Village TEXT,
    H_Num TEXT
);

-- Refusal list, shared by all users.
CREATE TABLE tblSpam (
    SpamNumber TEXT UNIQUE
);

-- Numbers of the last workbook import of some address-book windows.
CREATE TABLE Spam (
    SpamNumber TEXT
);

-- One row per page of a sending.
CREATE TABLE tblSend (
    User_Id TEXT COLLATE NOCASE,
    SendTime TEXT,
    SendMsg TEXT,
    SendLevel TEXT,
    TotCount INTEGER,
    ResultFlag TEXT,
    CancelCount INTEGER,
    ErrCount INTEGER,
    SendCount INTEGER,
    SetTime TEXT,
    ReturnTime TEXT,
    UNIQUE (User_Id, SendTime)
);
CREATE INDEX idx_tblSend_settime ON tblSend (User_Id, SetTime);

-- One row per recipient of a page.
CREATE TABLE tblSendNo (
    User_ID TEXT COLLATE NOCASE NOT NULL,
    SendTime TEXT NOT NULL,
    Layer INTEGER NOT NULL,
    "Return" TEXT,
    HandPhone TEXT,
    ReturnCode TEXT,
    PRIMARY KEY (User_ID, SendTime, Layer)
);

-- Copies of recipient messages the server has not acknowledged yet.
CREATE TABLE tblFailMsg (
    User_ID TEXT COLLATE NOCASE NOT NULL,
    Layer INTEGER NOT NULL,
    SendTime TEXT NOT NULL,
    HandPhone TEXT,
    CallBackNo TEXT,
    SetTime TEXT,
    SendMsg TEXT,
    PRIMARY KEY (User_ID, SendTime, Layer)
);

-- One row per user and day.
CREATE TABLE tblStatistics (
    SendDate TEXT,
    TotalQuant INTEGER,
    ErrorQuant INTEGER,
    CancelQuant INTEGER,
    SendQuant INTEGER,
    User_Id TEXT COLLATE NOCASE
);
CREATE INDEX idx_tblStatistics_user ON tblStatistics (User_Id, SendDate);

-- Automatic-sending rules.
CREATE TABLE tblAutoSend (
    SendName TEXT,
    Target TEXT,
    Interval INTEGER,
    ConditionBit INTEGER DEFAULT 0,
    condition1 TEXT,
    condition2 TEXT,
    condition3 TEXT,
    value1 TEXT,
    Value2 TEXT,
    value3 TEXT,
    Value4 TEXT,
    message TEXT,
    sendTime TEXT,
    CompareValue0 TEXT,
    CompareValue1 TEXT,
    User_ID TEXT COLLATE NOCASE,
    UseFlag INTEGER DEFAULT 0
);

-- Send dates already handed over per rule: a rule runs once for a date.
CREATE TABLE tblAutoSendDetail (
    SendDate TEXT NOT NULL,
    RequestDate TEXT,
    SendName TEXT NOT NULL,
    SendQuant INTEGER,
    User_ID TEXT COLLATE NOCASE NOT NULL,
    PRIMARY KEY (User_ID, SendName, SendDate)
);

-- Send dates of tblAutoSendDetail whose sending is under way or was cut
-- before all its messages were handed over: the next start sends the rest
-- (tblAutoSendTarget says what went). A date without a row here is done.
CREATE TABLE tblAutoSendPending (
    User_ID TEXT COLLATE NOCASE NOT NULL,
    SendName TEXT NOT NULL,
    SendDate TEXT NOT NULL,
    PRIMARY KEY (User_ID, SendName, SendDate)
);

-- The pages of a rule's messages for a send date that were handed to the
-- server: one row per contact (tblMyMdb.ID) and page position of its
-- message, written with the packet that carried it, where that packet's
-- history rows stand (tblSendNo's SendTime and Layer), and the contact's
-- whole message as it began to go (pages laid out), so that a rule changed
-- before the next start neither adds to a message that left whole nor
-- finishes one with pages of another text, and the number the page went
-- to (digits only), so that the rest of a message goes only where its first
-- pages went. Message is NULL in rows kept by version 2; HandPhone is NULL
-- in rows kept before version 4 whose history row was gone. Untold is 1
-- while whether the server holds the page is not known (it left and no
-- answer has settled it) and no start has told the user so: a start cut
-- before its end-of-start box leaves it for the next start to tell; 2 once
-- told, still not known (no later page of the message goes while a page of
-- it is 1 or 2); 0 once an answer showed the server holds it; 3 when that
-- answer came after the user was told the rest of the message did not go:
-- held, and the start whose end tells that the rest went since sets it to
-- 0 (also set when a page sent again is told held while the rest of its
-- message did not go yet). After a page told not known was shown not held:
-- 4, not handed over, to go again and be told; 5 sent again, not known
-- yet; 6 sent again and held, until a box tells it; 7 sent again and shown
-- not held once more (as 4, but a late acceptance restores 5, not 2).
-- Rows kept before version 5 count as held.
CREATE TABLE tblAutoSendTarget (
    User_ID TEXT COLLATE NOCASE NOT NULL,
    SendName TEXT NOT NULL,
    SendDate TEXT NOT NULL,
    ID INTEGER NOT NULL,
    Page INTEGER NOT NULL,
    SendTime TEXT,
    Layer INTEGER,
    Message TEXT,
    HandPhone TEXT,
    Untold INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (User_ID, SendName, SendDate, ID, Page)
);

-- The service's notices, shared by all users.
CREATE TABLE tblNotify (
    Layer INTEGER UNIQUE,
    Title TEXT,
    Message TEXT
);

-- Message templates. A row saved with only ID, Title, Content and User_Id is a
-- user message of group 01, subject 01.
CREATE TABLE tblMyMsg (
    ID TEXT,
    Type TEXT DEFAULT 'U',
    GroupNo TEXT DEFAULT '01',
    SubjectNo TEXT DEFAULT '01',
    Title TEXT,
    Content TEXT,
    User_Id TEXT COLLATE NOCASE,
    NewFlag INTEGER DEFAULT 0
);
CREATE INDEX idx_tblMyMsg_user ON tblMyMsg (User_Id, Type, GroupNo, SubjectNo);

-- Groups and subjects of the template tree.
CREATE TABLE tblGroup (
    Type TEXT,
    GroupNo TEXT,
    GroupName TEXT
);
CREATE TABLE tblSubject (
    Type TEXT,
    GroupNo TEXT,
    SubjectNo TEXT,
    SubjectName TEXT
);

-- One row per mailing, and one per recipient of a mailing.
CREATE TABLE tblMail (
    SendTime TEXT,
    Title TEXT,
    Quant INTEGER,
    User_ID TEXT COLLATE NOCASE
);
CREATE INDEX idx_tblMail_user ON tblMail (User_ID, SendTime);
CREATE TABLE tblMailNo (
    SendTime TEXT,
    User_Id TEXT COLLATE NOCASE,
    Layer INTEGER,
    MailAddress TEXT
);
CREATE INDEX idx_tblMailNo_user ON tblMailNo (User_Id, SendTime);

-- Shipped groups and subjects: the user's saved messages and the two
-- emoticon lists.
INSERT INTO tblGroup (Type, GroupNo, GroupName) VALUES
    ('U', '01', '내 문자함'),
    ('T', '01', '이모티콘');
INSERT INTO tblSubject (Type, GroupNo, SubjectNo, SubjectName) VALUES
    ('U', '01', '01', '저장 문자'),
    ('U', '01', '02', '특수문자'),
    ('T', '01', '01', '이모티콘 1'),
    ('T', '01', '02', '이모티콘 2');

-- A small sample of the postal-code directory (six-digit codes without dash),
-- enough to try the lookup; not a complete directory.
INSERT INTO tblPost (Post_No, Wide, City, Village, H_Num) VALUES
    ('135080', '서울특별시', '강남구', '역삼동', ''),
    ('135090', '서울특별시', '강남구', '삼성동', '1~100'),
    ('135091', '서울특별시', '강남구', '삼성동', '101~200'),
    ('135120', '서울특별시', '강남구', '신사동', ''),
    ('135100', '서울특별시', '강남구', '청담동', ''),
    ('135280', '서울특별시', '강남구', '대치동', ''),
    ('135010', '서울특별시', '강남구', '논현동', ''),
    ('110230', '서울특별시', '종로구', '삼청동', ''),
    ('110054', '서울특별시', '종로구', '사직동', ''),
    ('110050', '서울특별시', '종로구', '세종로', ''),
    ('100021', '서울특별시', '중구', '명동1가', ''),
    ('100022', '서울특별시', '중구', '명동2가', ''),
    ('100450', '서울특별시', '중구', '신당동', ''),
    ('150050', '서울특별시', '영등포구', '신길동', ''),
    ('150010', '서울특별시', '영등포구', '여의도동', ''),
    ('612020', '부산광역시', '해운대구', '우동', '1~599'),
    ('612021', '부산광역시', '해운대구', '우동', '600~1500'),
    ('612010', '부산광역시', '해운대구', '중동', ''),
    ('612030', '부산광역시', '해운대구', '좌동', ''),
    ('612050', '부산광역시', '해운대구', '송정동', ''),
    ('614030', '부산광역시', '부산진구', '부전동', ''),
    ('700421', '대구광역시', '중구', '동인동1가', ''),
    ('706010', '대구광역시', '수성구', '범어동', ''),
    ('405220', '인천광역시', '남동구', '구월동', ''),
    ('405230', '인천광역시', '남동구', '간석동', ''),
    ('405240', '인천광역시', '남동구', '만수동', ''),
    ('501050', '광주광역시', '동구', '충장로1가', ''),
    ('305301', '대전광역시', '유성구', '봉명동', ''),
    ('305335', '대전광역시', '유성구', '궁동', ''),
    ('442070', '경기도', '수원시 팔달구', '인계동', ''),
    ('442190', '경기도', '수원시 팔달구', '우만동', ''),
    ('463010', '경기도', '성남시 분당구', '정자동', ''),
    ('463050', '경기도', '성남시 분당구', '서현동', ''),
    ('463020', '경기도', '성남시 분당구', '수내동', ''),
    ('463070', '경기도', '성남시 분당구', '야탑동', ''),
    ('200010', '강원도', '춘천시', '교동', ''),
    ('360010', '충청북도', '청주시 상당구', '남문로1가', ''),
    ('560010', '전라북도', '전주시 완산구', '중앙동1가', ''),
    ('641010', '경상남도', '창원시', '신월동', ''),
    ('690010', '제주특별자치도', '제주시', '연동', ''),
    ('690030', '제주특별자치도', '제주시', '이도1동', ''),
    ('690802', '제주특별자치도', '제주시', '노형동', '');

COMMIT;
