// Several workstations on one server database: two connections of this
// process stand for two clerks. Runs against the throw-away cluster of
// tests/with-server.sh; skipped without one.
#include "data/bulkmark.h"
#include "data/dbfile.h"
#include "data/session.h"
#include "data/dbcopy.h"
#include "data/safecopy.h"
#include "data/savestep.h"
#include "db/connection.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/pgdriver.h"
#include "db/sqlitedriver.h"
#include "db/query.h"
#include "db/text.h"
#include "generators/generators.h"
#include "other/xjrjz.h"
#include "testsupport.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// A second workstation on the same database.
struct Workstation {
    db::Connection conn;
    db::Query q{&conn, QStringLiteral("q_other")};
    explicit Workstation(const QString &url)
    {
        conn.setDatabaseName(url);
        conn.open();
    }
    QString scalar(const QString &sql)
    {
        db::Query s(&conn, QStringLiteral("scalar"));
        s.reopenWith({sql});
        return s.isEmpty() ? QString() : s.fieldByIndex(0).asString();
    }
};

const QString Conflict = S("该记录已被其他用户修改,请刷新后重新操作!");

} // namespace

class TstServer : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (testServer().isEmpty())
            QSKIP("no test server (tests/with-server.sh runs one)");
    }
    void twoWorkstationsEditOneOrder();
    void ownWritesDoNotCollide();
    void scratchTableIsPerWorkstation();
    void overlappingBulkMarksMarkOnce();
    void lockPastTimeoutEndsInMessage();
    void errorInTransactionUndoesAll();
    void droppedConnectionComesBack();
    void copyRoundTripKeepsEveryRow();
    void backupAndRestoreOnServer();
    void cashJournalMonth();
    void choosingTheDatabase();
    void toolOnServer();
};

void TstServer::twoWorkstationsEditOneOrder()
{
    TestDb t;
    t.exec(S("insert into 集装箱运输单 (运输单号, 上游客户, 收货人) values ('C1', '甲', '原来')"));
    db::Query *a = t.dm()->q_container_ysd;
    a->reopenWith({S("select * from 集装箱运输单")});
    Workstation b(t.database());
    b.q.reopenWith({S("select * from 集装箱运输单")});

    a->field(S("收货人")).setAsString(S("甲的"));
    a->post();
    // The second clerk's copy is older than the row: nothing of it lands,
    // and the clerk is told in a hint, not an engine error.
    MessageScript ms;
    b.q.field(S("收货人")).setAsString(S("乙的"));
    QVERIFY(!data::guarded(nullptr, &b.conn, S("保存"), [&] { b.q.post(); }, [&] { b.q.cancel(); }));
    QCOMPARE(ms.seen().size(), 1);
    QCOMPARE(ms.seen().last().caption, S("提示"));
    QCOMPARE(ms.seen().last().text, Conflict);
    QCOMPARE(int(ms.seen().last().icon), int(msg::Icon::Exclamation));
    QCOMPARE(t.scalar(S("select 收货人 from 集装箱运输单")), S("甲的"));
    // A delete of the changed row is refused the same way.
    try {
        b.q.deleteRecord();
        QFAIL("a changed row was deleted unseen");
    } catch (const db::DbError &e) {
        QVERIFY(e.changedByOthers());
    }
    QCOMPARE(t.scalar(S("select count(*) from 集装箱运输单")), S("1"));
    // Read again, the second clerk writes as usual.
    b.q.refreshKeepingRow();
    b.q.field(S("收货人")).setAsString(S("乙的"));
    b.q.post();
    QCOMPARE(t.scalar(S("select 收货人 from 集装箱运输单")), S("乙的"));
}

void TstServer::ownWritesDoNotCollide()
{
    TestDb t;
    t.exec(S("insert into 集装箱运输单 (运输单号, 回单返回) values ('C1', '否'), ('C2', '否')"));
    db::Query *a = t.dm()->q_container_ysd;
    a->reopenWith({S("select * from 集装箱运输单"), S("order by 运输单号")});
    // A window's own update statement, then its listed (older) copy posted.
    t.exec(S("update 集装箱运输单 set 回单返回='是' where 运输单号='C1'"));
    a->field(S("收货人")).setAsString(S("自己"));
    a->post();
    // The same inside one transaction.
    a->next();
    {
        db::Transaction tx(*t.dm()->ADO_system);
        t.exec(S("update 集装箱运输单 set 回单返回='是' where 运输单号='C2'"));
        a->field(S("收货人")).setAsString(S("也是自己"));
        a->post();
        tx.commit();
    }
    QCOMPARE(t.scalar(S("select group_concat(运输单号 || 回单返回 || 收货人, ',') from (select * from 集装箱运输单 order by 运输单号) x")),
             S("C1是自己,C2是也是自己"));
}

void TstServer::scratchTableIsPerWorkstation()
{
    TestDb t;
    Workstation b(t.database());
    t.exec(S("insert into 通用 (texta) values ('甲的结果')"));
    b.conn.execute(S("insert into 通用 (texta) values ('乙的结果'), ('乙的第二行')"));
    QCOMPARE(t.scalar(S("select count(*) || group_concat(texta) from 通用")), S("1甲的结果"));
    QCOMPARE(b.scalar(S("select count(*) from 通用")), S("2"));
    b.conn.execute(S("delete from 通用"));
    QCOMPARE(t.scalar(S("select count(*) from 通用")), S("1"));
}

void TstServer::overlappingBulkMarksMarkOnce()
{
    TestDb t;
    t.exec(S("insert into 集装箱运输单 (运输单号, 执行完结) values ('C1', '否'), ('C2', '否'), ('C3', '否')"));
    const QStringList list = {S("select * from 集装箱运输单"), S("where 执行完结='否'"), S("order by 运输单号")};
    db::Query *a = t.dm()->q_container_ysd;
    a->reopenWith(list);
    Workstation b(t.database());
    b.q.reopenWith(list);
    const auto markAs = [](const QString &who) {
        return [who](db::Query &q) {
            q.field(S("执行完结")).setAsString(S("是"));
            q.field(S("调度单操作员")).setAsString(who);
        };
    };
    const auto describe = [](db::Query &q) { return q.field(S("运输单号")).asString(); };
    MessageScript ms;
    QVERIFY(data::markEveryRow(nullptr, a, S("全部完结"), markAs(S("甲")), describe));
    QVERIFY(!data::markEveryRow(nullptr, &b.q, S("全部完结"), markAs(S("乙")), describe));
    QCOMPARE(ms.seen().size(), 1);
    QVERIFY(ms.last().contains(Conflict));
    QCOMPARE(t.scalar(S("select group_concat(运输单号 || 执行完结 || 调度单操作员, ',') from (select * from 集装箱运输单 order by 运输单号) x")),
             S("C1是甲,C2是甲,C3是甲"));
}

void TstServer::lockPastTimeoutEndsInMessage()
{
    TestDb t;
    t.exec(S("insert into 上游客户 (客户名称) values ('甲')"));
    Workstation b(t.database());
    b.q.reopenWith({S("select * from 上游客户")});
    // The first clerk's action holds the row.
    db::Transaction hold(*t.dm()->ADO_system);
    t.exec(S("update 上游客户 set 备注='占用' where 客户名称='甲'"));
    b.q.field(S("备注")).setAsString(S("等不到"));
    QElapsedTimer clock;
    clock.start();
    try {
        b.q.post();
        QFAIL("a post waited past the lock");
    } catch (const db::DbError &e) {
        QVERIFY2(e.message().contains(S("等待超时")), qPrintable(e.message()));
    }
    QVERIFY(clock.elapsed() >= 4500 && clock.elapsed() < 15000);
    b.q.cancel();
    QVERIFY(!b.conn.driver().inTransaction());
    // The session goes on.
    QCOMPARE(b.scalar(S("select count(*) from 上游客户")), S("1"));
}

void TstServer::errorInTransactionUndoesAll()
{
    TestDb t;
    db::Connection &c = *t.dm()->ADO_system;
    {
        db::Transaction tx(c);
        t.exec(S("insert into 上游客户 (客户名称) values ('甲')"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.driver().begin());   // nested: refused
        QVERIFY_THROWS_EXCEPTION(db::DbError, t.exec(S("insert into 上游客户 (没有这列) values ('x')")));
        // The rest of the action is refused too: nothing of it may land alone.
        QVERIFY_THROWS_EXCEPTION(db::DbError, t.exec(S("insert into 上游客户 (客户名称) values ('乙')")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, tx.commit());
    }
    QCOMPARE(t.scalar(S("select count(*) from 上游客户")), S("0"));
    t.exec(S("insert into 上游客户 (客户名称) values ('丙')"));
    QCOMPARE(t.scalar(S("select count(*) from 上游客户")), S("1"));
}

void TstServer::droppedConnectionComesBack()
{
    TestDb t;
    const QString pid = t.scalar(S("select pg_backend_pid()"));
    Workstation b(t.database());
    b.conn.execute(S("select pg_terminate_backend(%1)").arg(pid));
    // The first action may meet the dropped session and say so; the next
    // one works on a new session, with its own scratch table again.
    try {
        t.scalar(S("select 1"));
    } catch (const db::DbError &e) {
        QVERIFY2(e.message().contains(S("连接已断开")), qPrintable(e.message()));
    }
    QVERIFY(t.scalar(S("select pg_backend_pid()")) != pid);
    t.exec(S("insert into 通用 (texta) values ('x')"));
    QCOMPARE(t.scalar(S("select count(*) from 通用")), S("1"));
}

void TstServer::copyRoundTripKeepsEveryRow()
{
    TestDb t(true);
    const QString url = freshServerDatabase(S("velorin_copy"));
    const QString back = t.dir() + S("/back.mdb");
    const auto r = dbcopy::copy(t.file(), url, false);
    QVERIFY(r.rows > 500);
    dbcopy::copy(url, back, false);
    const QStringList original = dbcopy::dump(t.file());
    QCOMPARE(dbcopy::dump(url), original);
    QCOMPARE(dbcopy::dump(back), original);
    // New rows take keys after the copied ones.
    Workstation s(url);
    const qint64 before = s.scalar(S("select max(rowid) from 集装箱运输单")).toLongLong();
    s.conn.execute(S("insert into 集装箱运输单 (运输单号) values ('新')"));
    QCOMPARE(s.scalar(S("select rowid from 集装箱运输单 where 运输单号='新'")).toLongLong(), before + 1);
    // A database that holds data is not copied over without force.
    try {
        dbcopy::copy(t.file(), url, false);
        QFAIL("copied over data");
    } catch (const db::DbError &e) {
        QVERIFY(e.message().contains(S("已有数据")));
    }
    // A value the server cannot hold is named, and nothing changes.
    db::SqliteDriver(t.file(), db::SqliteDriver::Mode::ReadWrite)
        .execute(S("update 集装箱运输单 set 应收运费='12元' where rowid=(select min(rowid) from 集装箱运输单)"));
    try {
        dbcopy::copy(t.file(), url, true);
        QFAIL("text copied into a money column");
    } catch (const db::DbError &e) {
        QVERIFY2(e.message().contains(S("应收运费")) && e.message().contains(S("'12元'")), qPrintable(e.message()));
    }
    QCOMPARE(s.scalar(S("select count(*) from 集装箱运输单 where 运输单号='新'")), S("1"));
}

void TstServer::backupAndRestoreOnServer()
{
    TestDb t;
    t.exec(S("insert into 上游客户 (客户名称) values ('备份前')"));
    const QString copy = t.dir() + S("/备份.mdb");
    data::safecopy::copy(t.database(), copy);
    QCOMPARE(data::safecopy::problems(copy), QStringList());
    t.exec(S("delete from 上游客户"));
    t.exec(S("insert into 上游客户 (客户名称) values ('备份后')"));
    t.dm()->ADO_system->close();
    data::safecopy::replace(copy, t.database());
    t.dm()->ADO_system->open();
    QCOMPARE(t.scalar(S("select group_concat(客户名称) from 上游客户")), S("备份前"));
    // What the server held before is kept beside velorin.ini.
    const QStringList kept = QDir(t.dir() + S("/backup")).entryList({S("before-restore-*.mdb")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(dbfile::select(t.dir() + S("/backup/") + kept[0], S("select 客户名称 from 上游客户")).value(1), S("备份后"));
    // A file that is no database restores nothing.
    QFile junk(t.dir() + S("/junk.mdb"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    t.dm()->ADO_system->close();
    QVERIFY_THROWS_EXCEPTION(db::DbError, data::safecopy::replace(junk.fileName(), t.database()));
    t.dm()->ADO_system->open();
    QCOMPARE(t.scalar(S("select group_concat(客户名称) from 上游客户")), S("备份前"));
}

void TstServer::cashJournalMonth()
{
    TestDb t;
    velorin::accounting_date = QDateTime(QDate(2024, 3, 15), QTime());
    t.exec(S("insert into 现金日记帐 (日期, 摘要, 借方, 贷方) values "
             "('2024-03-01', '收入', 1000000, null), ('2024-03-05', '支出', null, 300000), "
             "('2024-03-03', '收入', 500000, null), ('2024-02-28', '上月', 9990000, null)"));
    db::Query *q = t.dm()->q_xjrjz;
    {
        db::Transaction tx(*t.dm()->ADO_system);
        other::recomputeBalances(*q);
        tx.commit();
    }
    QCOMPARE(t.scalar(S("select group_concat(cast(日期 as text) || ':' || 余额, ',') from "
                        "(select * from 现金日记帐 where 日期 >= cdate('2024-3-1') order by 日期, 编号) x")),
             S("2024-03-01 00:00:00:1000000,2024-03-03 00:00:00:1500000,2024-03-05 00:00:00:1200000"));
    velorin::accounting_date = QDateTime();
}

void TstServer::choosingTheDatabase()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qunsetenv("VELORIN_DATABASE");
    QCOMPARE(db::configuredDatabase(), S("data.mdb"));
    QFile ini(S("velorin.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[database]\nurl=postgresql://clerk@office-server/velorin\n");
    ini.close();
    QCOMPARE(db::configuredDatabase(), S("postgresql://clerk@office-server/velorin"));
    qputenv("VELORIN_DATABASE", "postgresql:///other?host=/run/x");
    QCOMPARE(db::configuredDatabase(), S("postgresql:///other?host=/run/x"));
    qunsetenv("VELORIN_DATABASE");
    QDir::setCurrent(old);
    QCOMPARE(db::displayName(S("postgresql://clerk:geheim@office-server:5433/velorin")), S("office-server/velorin"));
    // A server that does not answer is said at once, without the password.
    QElapsedTimer clock;
    clock.start();
    db::Connection c;
    c.setDatabaseName(S("postgresql://clerk:geheim@127.0.0.1:1/velorin"));
    try {
        c.open();
        QFAIL("opened a server that is not there");
    } catch (const db::DbError &e) {
        QVERIFY(e.message().contains(S("127.0.0.1/velorin")));
        QVERIFY(!e.message().contains(S("geheim")));
    }
    QVERIFY(clock.elapsed() < 7000);
    // A database without the schema: the missing tables are named.
    c.setDatabaseName(freshServerDatabase(S("velorin_empty")));
    try {
        c.open();
        QFAIL("opened a database without tables");
    } catch (const db::DbError &e) {
        QVERIFY2(e.message().contains(S("缺少")), qPrintable(e.message()));
    }
}

// velorin-db with a URL where it takes a file: exit code, output, and
// never the password.
void TstServer::toolOnServer()
{
    const QString tool = qEnvironmentVariable("VELORIN_TOOL");
    if (tool.isEmpty())
        QSKIP("VELORIN_TOOL is not set");
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(120000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    QTemporaryDir dir;
    const QString url = freshServerDatabase(S("velorin_tool"));
    QCOMPARE(run({S("create"), url}).first, 0);
    const auto check = run({S("check"), url});
    QCOMPARE(check.first, 0);
    QVERIFY(check.second.contains(S("Velorin database")));
    QCOMPARE(run({S("query"), url, S("select count(*) as n from 提醒功能初始表")}).second.split(QLatin1Char('\n')).value(1), S("5"));
    const QString file = dir.filePath(S("copy.mdb"));
    const auto copied = run({S("copy"), url, file});
    QCOMPARE(copied.first, 0);
    QVERIFY(copied.second.contains(S("rows/s")));
    QCOMPARE(run({S("check"), file}).first, 0);
    QCOMPARE(run({S("copy"), url, file}).first, 1);   // the file is there: not without --force
    const auto away = run({S("check"), S("postgresql://clerk:geheim@127.0.0.1:1/velorin")});
    QCOMPARE(away.first, 1);
    QVERIFY(!away.second.contains(S("geheim")));
}

QTEST_MAIN(TstServer)
#include "tst_server.moc"
